/*
 * Keeps the recent paths in memory and mirrors them in the settings file. load, clear and add lock
 * the list mutex themselves, whereas save expects it to be held; as std::mutex is not recursive,
 * calling the first three with the lock held would deadlock. Where both locks are needed, the list
 * mutex comes before the settings file mutex. add changes memory alone, so its result reaches the
 * file with the next save.
 */
#include "settings/RecentFileList.h"

#include "settings/SettingsAccessors.h"  // settingsFileMutex, getSettingInt
#include "settings/SettingsStore.h"      // settings

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::uint8_t clampEntries(int value)
{
    // Just the low byte counts: 300 becomes 44, 256 becomes 0 and then 1, and -1 becomes 255 and
    // then 50.
    const int v = value & 0xFF;
    return static_cast<std::uint8_t>(std::clamp(v, 1, 50));
}

bool pathExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

void RecentFileList::load()
{
    std::lock_guard listLock(mutex);
    SettingsStore& store = settings();
    (void)store.syncSettingsFile();  // a failed write is reported by whoever saves next
    maxEntries = clampEntries(getSettingInt(store, "RecentFiles", "MaxEntries", 16));
    QStringList stored;
    {
        std::lock_guard fileLock(settingsFileMutex());
        stored = store.settingsFile().value(QStringLiteral("RecentFiles/RecentFiles")).toStringList();
    }
    paths.clear();
    for (const QString& entry : stored) {
        std::string path = entry.toStdString();
        // The first of two equal entries stays, which is the more recent one.
        if (pathExists(path) && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    if (paths.size() > maxEntries)
        paths.resize(maxEntries);
}

void RecentFileList::save()
{
    SettingsStore& store = settings();
    QStringList list;
    for (const std::string& path : paths)
        list.push_back(QString::fromStdString(path));
    {
        std::lock_guard fileLock(settingsFileMutex());
        store.settingsFile().setValue(QStringLiteral("RecentFiles/MaxEntries"), static_cast<int>(clampEntries(maxEntries)));
        store.settingsFile().setValue(QStringLiteral("RecentFiles/RecentFiles"), list);
    }
    (void)store.syncSettingsFile();  // reported by the caller's own sync, which fails the same way
}

void RecentFileList::clear()
{
    std::lock_guard listLock(mutex);
    paths.clear();
    save();
}

void RecentFileList::add(const std::string& path)
{
    std::lock_guard listLock(mutex);
    if (!pathExists(path))
        return;
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec)
        absolute = path;
    // Taking the old entry out before inserting keeps the paths unique: adding c to a, b, c gives
    // c, a, b.
    paths.erase(std::remove(paths.begin(), paths.end(), absolute), paths.end());
    paths.insert(paths.begin(), std::move(absolute));
    if (paths.size() > maxEntries)
        paths.resize(maxEntries);
}
