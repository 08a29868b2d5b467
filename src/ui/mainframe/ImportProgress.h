// Import progress bookkeeping: a pending-job count that pool workers count down through a link
// set on the GUI thread (never by walking the window list from a worker); and the cross product
// of two double 3-vectors.
#pragma once

#include <array>    // vectors
#include <cstdint>  // the count
#include <memory>   // std::shared_ptr
#include <mutex>    // the counter's and the link's mutexes

namespace Tolmerand::UI {

// A pending-job count under its own mutex. FIXME-SHELL: the "Importing…" popup
// (ImportingFilesPopup) counts its jobs itself; only tests use this counter and its link.
struct ImportJobCounter {
    std::mutex mutex;
    std::int32_t pending = 0;
};

// What workers reach: the counter of the listed import popup, or none. Set and cleared on the
// GUI thread as the popup joins and leaves the window list.
class ImportPopupLink {
public:
    void set(std::shared_ptr<ImportJobCounter> counter);
    std::shared_ptr<ImportJobCounter> get();

private:
    std::mutex mutex_;
    std::shared_ptr<ImportJobCounter> counter_;
};

// One import finished: the linked popup's count falls by one under its mutex; nothing when no
// popup is linked. Any thread.
void finishImportJob(ImportPopupLink& link);

using Vector3d = std::array<double, 3>;
// a × b, each component one product minus another with a fused multiply-subtract.
Vector3d cross3d(const Vector3d& a, const Vector3d& b);

} // namespace Tolmerand::UI
