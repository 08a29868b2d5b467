// The end-of-frame runs of the bond-angle list: every structure whose list is out of date gets
// it computed again, a small one at once on the GUI thread, a large one on a thread of its own so
// that the frames go on while the quadratic scan runs.
#pragma once

#include <cstdint>      // bond counts
#include <functional>   // the wake-up
#include <future>       // running updates
#include <memory>    // std::shared_ptr
#include <vector>    // running updates

class Structure;

// Above this many bonds the list is computed off the GUI thread (about 2·10⁶ pair tests below).
inline constexpr std::uint64_t kBondAngleBondsOnGuiThread = 2000;

// Updates off the GUI thread at one time. Each takes a thread and a worker thread per processor
// with their stacks and row buffers: a file of hundreds of structures, each with its list out of
// date after the open, started them all at once and took gigabytes of address space for a moment.
inline constexpr std::size_t kBondAngleUpdatesAtOnce = 2;

class BondAngleUpdates {
public:
    explicit BondAngleUpdates(std::uint64_t bondsOnGuiThread = kBondAngleBondsOnGuiThread)
        : bondsOnGuiThread_(bondsOnGuiThread) {}
    BondAngleUpdates(const BondAngleUpdates&) = delete;
    BondAngleUpdates& operator=(const BondAngleUpdates&) = delete;
    ~BondAngleUpdates();   // waits for the running updates

    // GUI thread, once per structure at the end of a frame, with no structure lock held. Nothing
    // happens while the list is up to date, an update of the structure still runs, or
    // kBondAngleUpdatesAtOnce others run (its flag stays set, so a later frame starts it).
    void update(const std::shared_ptr<Structure>& structure);
    // Waits for every running update. GUI thread.
    void waitAll();

    // Called on the worker when an update off the GUI thread has finished: the frames may have
    // stopped meanwhile, and the list windows need one to show the new rows. Empty: nothing.
    std::function<void()> wake;

private:
    struct Running {
        std::shared_ptr<Structure> structure;   // released here, on the GUI thread, never by the worker
        std::future<void> done;
    };
    void reap();

    std::uint64_t bondsOnGuiThread_;
    std::vector<Running> running_;
};
