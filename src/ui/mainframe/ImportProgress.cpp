/*
 * Hands a shared job counter from one thread to others and counts it down; the cross product below
 * is independent of that.
 */
#include "ui/mainframe/ImportProgress.h"

#include <cmath>  // std::fma

namespace Tolmerand::UI {

void ImportPopupLink::set(std::shared_ptr<ImportJobCounter> counter)
{
    std::lock_guard lock(mutex_);
    counter_ = std::move(counter);
}

std::shared_ptr<ImportJobCounter> ImportPopupLink::get()
{
    std::lock_guard lock(mutex_);
    return counter_;
}

void finishImportJob(ImportPopupLink& link)
{
    // The copied pointer keeps the counter alive if the link is cleared meanwhile, and the link's
    // mutex is already released when the counter's is taken.
    const std::shared_ptr<ImportJobCounter> counter = link.get();
    if (!counter)
        return;
    std::lock_guard lock(counter->mutex);
    --counter->pending;
}

namespace {
// p·q − r·s with p·q exact and the difference rounded once.
double productDifference(double p, double q, double r, double s)
{
    return std::fma(p, q, -(r * s));
}
} // namespace

Vector3d cross3d(const Vector3d& a, const Vector3d& b)
{
    return {productDifference(a[1], b[2], a[2], b[1]), productDifference(a[2], b[0], a[0], b[2]),
            productDifference(a[0], b[1], a[1], b[0])};
}

} // namespace Tolmerand::UI
