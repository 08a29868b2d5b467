// The settings store: definitions, result codes, validators and the checked getters.
#include "settings/SettingsStore.h"

#include "common/FullFileSystem.h"

#include <QRect>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Tests the settings store on instances built here, not on the process-wide one, and the functions
// that write the settings file on scratch folders. The store tests define variables, set them and
// check the result code together with the value read back, since a call can answer Ok and still
// store something else. A validator gets the value by reference and may change it or refuse it.
// The file tests fill a QSettings object, sync it and compare the bytes on disk, also when the
// write is made to fail.
CVar withValidator(std::string_view name, CVarValue value, CVarValidator validator)
{
    CVar cvar = defineCVar(name, std::move(value), "", 0);
    cvar.validator = validator;
    return cvar;
}

// Only builds the path, under TMPDIR or else /tmp. The folder is neither created nor emptied here,
// so leftovers of an earlier run are for the caller to remove.
std::filesystem::path scratchFolder(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / name;
}

// Read in binary mode so that files can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Values of every kind the program keeps, with the texts Qt's INI writer quotes or escapes.
void putAwkwardValues(QSettings& file)
{
    file.setValue("Quorvin/UIScale", 1.25);
    file.setValue("Renderer/MSAA", 4);
    file.setValue("Renderer/LimitFPS", true);
    file.setValue("RecentFiles/RecentFiles", QStringList{"/data/quartz, low T.cif", "/data/\u00e9t\u00e9 \"x\".qvn"});
    file.setValue("RecentFiles/One", QStringList{"only.cif"});
    file.setValue("MainWindow/Geometry", QRect(10, 20, 1280, 800));
    file.setValue("Font/FontFilename", " leading space;and=semicolon ");
    // The length counts two control bytes, the space and "raw". It is passed explicitly because
    // these are raw bytes and not text.
    file.setValue("Bonds/Si-O", QByteArray("\x01\x02 raw", 6));
    // Qt's INI format marks encoded values such as @Rect with a leading @, so a plain text that
    // begins with one has to be escaped to come back unchanged.
    file.setValue("@Odd key/with space", "@at");
    file.setValue("TopLevel", "in General");
}

} // namespace

TEST(SettingsStore, NewStoreHoldsOnlyTheReadOnlyPlaceholder)
{
    SettingsStore store;
    // The placeholder counts as a variable, so every later count is one higher than the number of
    // definitions made.
    EXPECT_EQ(store.cvarCount(), 1u);
    ASSERT_TRUE(store.hasCVar("unknown"));
    const CVarGet<std::string> value = store.getCVarString("unknown");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value.value, "");
    EXPECT_EQ(store.cvarDefinition("unknown")->flags, 3u);
    EXPECT_EQ(store.setCVar("unknown", CVarValue("x")), CVarResult::ReadOnly);
}

TEST(SettingsStore, SetAnswersItsCodesAndLeavesTheValueOnFailure)
{
    SettingsStore store;
    ASSERT_EQ(store.registerCVar(defineCVar("Selections.Show", CVarValue(true), "", 0)), CVarResult::Ok);
    ASSERT_EQ(store.registerCVar(defineCVar("Quorvin.VersionMajor", CVarValue(std::int32_t{2026}), "", kCVarReadOnly)),
              CVarResult::Ok);

    struct Case { const char* name; CVarValue value; CVarResult expected; };
    const Case cases[] = {
        {"", CVarValue(true), CVarResult::UnknownName},
        {"Selections.Missing", CVarValue(true), CVarResult::UnknownName},
        {"selections.show", CVarValue(true), CVarResult::UnknownName},  // names are case-sensitive
        {"Selections.Show", CVarValue(std::int32_t{1}), CVarResult::WrongType},
        {"Selections.Show", CVarValue(std::string("true")), CVarResult::WrongType},
        {"Quorvin.VersionMajor", CVarValue(std::int32_t{1}), CVarResult::ReadOnly},
        {"Selections.Show", CVarValue(false), CVarResult::Ok},
    };
    // The rows run in order and the only accepted one is last, so the false read below is its
    // doing. The 2026 shows that the refused write changed nothing.
    for (const Case& c : cases)
        EXPECT_EQ(store.setCVar(c.name, c.value), c.expected) << c.name;
    EXPECT_FALSE(store.getCVarBool("Selections.Show").value);
    EXPECT_EQ(store.getCVarInt("Quorvin.VersionMajor").value, 2026);

    // Writing past the flags is for the start-up steps only, and still checks the kind.
    EXPECT_EQ(store.storeCVarValue("Quorvin.VersionMajor", CVarValue(std::int32_t{7})), CVarResult::Ok);
    EXPECT_EQ(store.getCVarInt("Quorvin.VersionMajor").value, 7);
    // 7.0 is a double and the variable holds an Int32. There is no conversion, even for a whole
    // number.
    EXPECT_EQ(store.storeCVarValue("Quorvin.VersionMajor", CVarValue(7.0)), CVarResult::WrongType);
}

TEST(SettingsStore, TypedGettersAnswerUnknownOrWrongType)
{
    SettingsStore store;
    store.defineIntCVar("Vulkan.AlphaBufferSize", 1024, "", 0);
    EXPECT_EQ(store.getCVarInt("").result, CVarResult::UnknownName);
    EXPECT_EQ(store.getCVarInt("Vulkan.Nothing").result, CVarResult::UnknownName);
    // The getters do not convert either: an integer is not readable as a bool, although C++ itself
    // would allow it.
    EXPECT_EQ(store.getCVarBool("Vulkan.AlphaBufferSize").result, CVarResult::WrongType);
    EXPECT_EQ(store.getCVarRgba("Vulkan.AlphaBufferSize").result, CVarResult::WrongType);
    const CVarGet<std::int32_t> value = store.getCVarInt("Vulkan.AlphaBufferSize");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value.value, 1024);
}

TEST(SettingsStore, ClampingValidatorsStoreTheNearestAllowedValue)
{
    SettingsStore store;
    // The clamping validators change the value in place and accept it, so setCVar answers Ok. A
    // caller has to read the variable again to learn what was stored, for example 5 after giving
    // 9.
    ASSERT_EQ(store.registerCVar(withValidator("Default.View.BackgroundType", CVarValue(std::int32_t{0}),
                                               clampBackgroundType)),
              CVarResult::Ok);
    ASSERT_EQ(store.registerCVar(withValidator("Default.View.InitialStructure", CVarValue(std::int32_t{3}),
                                               clampInitialStructure)),
              CVarResult::Ok);
    ASSERT_EQ(store.registerCVar(withValidator("Renderer.SelectionColor", CVarValue(ColorRgba{}), clampRgba01)),
              CVarResult::Ok);
    ASSERT_EQ(store.registerCVar(withValidator("Default.View.Rgb", CVarValue(ColorRgb{}), clampRgb01)), CVarResult::Ok);

    struct IntCase { const char* name; std::int32_t given; std::int32_t stored; };
    for (const IntCase& c : {IntCase{"Default.View.BackgroundType", 9, 5}, IntCase{"Default.View.BackgroundType", -3, 0},
                             IntCase{"Default.View.BackgroundType", 4, 4}, IntCase{"Default.View.InitialStructure", 7, 6},
                             IntCase{"Default.View.InitialStructure", -1, 0}}) {
        EXPECT_EQ(store.setCVar(c.name, CVarValue(c.given)), CVarResult::Ok) << c.name << " " << c.given;
        EXPECT_EQ(store.getCVarInt(c.name).value, c.stored) << c.name << " " << c.given;
    }

    // Each channel is limited to 0 to 1 by itself: 1.5 and 2.0 become 1, -0.2 becomes 0 and 0.5
    // stays. The colour is not scaled as a whole.
    EXPECT_EQ(store.setCVar("Renderer.SelectionColor", CVarValue(ColorRgba{1.5f, -0.2f, 0.5f, 2.0f})), CVarResult::Ok);
    EXPECT_EQ(store.getCVarRgba("Renderer.SelectionColor").value, (ColorRgba{1.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(store.setCVar("Default.View.Rgb", CVarValue(ColorRgb{-1.0f, 0.25f, 3.0f})), CVarResult::Ok);
    EXPECT_EQ(store.getCVarRgb("Default.View.Rgb").value, (ColorRgb{0.0f, 0.25f, 1.0f}));
}

namespace {

// The callback receives nothing but the new value, so the count is kept outside it and set to zero
// by the test.
int gChanges = 0;
// Dereferences asDouble() without a check, so it may only be attached to a variable that holds a
// double.
bool refuseNegative(CVarValue& value) { return *value.asDouble() >= 0.0; }
void countChange(const CVarValue&) { ++gChanges; }

} // namespace

TEST(SettingsStore, RefusingValidatorAnswersRejectedAndOnChangeRunsAfterAStore)
{
    SettingsStore store;
    CVar cvar = withValidator("Bonds.Threshold", CVarValue(0.3), refuseNegative);
    cvar.onChange = countChange;
    ASSERT_EQ(store.registerCVar(std::move(cvar)), CVarResult::Ok);
    // Reset after the registration, so that only calls caused by setCVar are counted.
    gChanges = 0;
    // A refusal leaves no trace: the old 0.3 stays and the callback does not run.
    EXPECT_EQ(store.setCVar("Bonds.Threshold", CVarValue(-1.0)), CVarResult::Rejected);
    EXPECT_EQ(store.getCVarDouble("Bonds.Threshold").value, 0.3);
    EXPECT_EQ(gChanges, 0);
    EXPECT_EQ(store.setCVar("Bonds.Threshold", CVarValue(0.5)), CVarResult::Ok);
    EXPECT_EQ(store.getCVarDouble("Bonds.Threshold").value, 0.5);
    EXPECT_EQ(gChanges, 1);
}

TEST(SettingsStore, SecondDefinitionKeepsTheFirst)
{
    SettingsStore store;
    store.defineIntCVar("Vulkan.MaxExportWidth", 10000, "first", 0);
    store.defineIntCVar("Vulkan.MaxExportWidth", 5, "second", 0);
    // The name alone decides: a definition of another kind does not replace the first one either.
    store.defineBoolCVar("Vulkan.MaxExportWidth", true, "third");
    EXPECT_EQ(store.registerCVar(defineCVar("Vulkan.MaxExportWidth", CVarValue(std::int32_t{1}), "", 0)),
              CVarResult::AlreadyDefined);
    EXPECT_EQ(store.registerCVar(defineCVar("", CVarValue(std::int32_t{1}), "", 0)), CVarResult::UnknownName);
    store.defineIntCVar("", 1, "", 0);  // silently nothing
    EXPECT_EQ(store.getCVarInt("Vulkan.MaxExportWidth").value, 10000);
    EXPECT_EQ(store.cvarDefinition("Vulkan.MaxExportWidth")->description, "first");
    // One for the placeholder and one for the export width. The repeated definitions and the empty
    // names added nothing.
    EXPECT_EQ(store.cvarCount(), 2u);

    store.defineDoubleCVar("Bonds.MinDistance", 0.6, "");
    store.defineDoubleCVar("Bonds.MinDistance", 9.0, "");  // logs, keeps 0.6
    EXPECT_EQ(store.getCVarDouble("Bonds.MinDistance").value, 0.6);
}

TEST(SettingsStore, ValueChangesKindOnlyThroughAssignAndSetString)
{
    CVarValue value(std::int32_t{4});
    EXPECT_EQ(value.type(), CVarType::Int32);
    value.setString("text");
    EXPECT_EQ(value.type(), CVarType::String);
    EXPECT_EQ(*value.asString(), "text");
    value.assign(CVarValue(ColorRgba{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(value.type(), CVarType::Rgba);
    // Checks the number behind the enumerator, so reordering the kinds makes this fail.
    EXPECT_EQ(static_cast<int>(CVarValue(ColorRgb{}).type()), 6);
    // The value holds a colour by now, and a typed accessor for another kind answers null. Callers
    // have to test the pointer before using it.
    EXPECT_EQ(value.asInt32(), nullptr);
}

// Both read a store of their own: the process's store holds whatever the binary's earlier tests
// defined, so "missing" there depends on the order the tests run in.
TEST(SettingsStore, FixIntelFloat16IsClampedAndDefaultsToOne)
{
    SettingsStore store;
    EXPECT_EQ(getFixIntelFloat16(store), 1);  // missing: no termination
    // This definition has no validator, so the store keeps the 7 and it is the getter that limits
    // the result to 0 to 2.
    store.defineIntCVar("Vulkan.FixIntelFloat16", 7, "", 0);
    EXPECT_EQ(getFixIntelFloat16(store), 2);
    ASSERT_EQ(store.setCVar("Vulkan.FixIntelFloat16", CVarValue(std::int32_t{-1})), CVarResult::Ok);
    EXPECT_EQ(getFixIntelFloat16(store), 0);
    // A variable of the wrong kind is treated like a missing one: true is not read as a number,
    // and the default 1 would be the same for false.
    SettingsStore wrongKind;
    wrongKind.defineBoolCVar("Vulkan.FixIntelFloat16", true, "");
    EXPECT_EQ(getFixIntelFloat16(wrongKind), 1);
}

TEST(SettingsStore, CheckedGetterEndsTheProcessWhenItsVariableIsMissing)
{
    SettingsStore store;
    // The statement runs in a child process, so the test itself goes on. The empty pattern matches
    // any output: only the death is checked, not a message.
    EXPECT_DEATH(getSelectionsShow(store), "");
    store.defineIntCVar("Selections.Show", 1, "", 0);
    EXPECT_DEATH(getSelectionsShow(store), "") << "of another kind";
    SettingsStore defined;
    defined.defineBoolCVar("Selections.Show", true, "");
    EXPECT_TRUE(getSelectionsShow(defined));
    // The checked setter takes the new value first and the store second.
    setSelectionsShow(false, defined);
    EXPECT_FALSE(getSelectionsShow(defined));
}

TEST(SettingsStore, ReadersAndAWriterMayRunAtOnce)
{
    SettingsStore store;
    // The first value is a single "a", which readers may still see before the first write. That is
    // why their check allows three texts.
    ASSERT_EQ(store.registerCVar(defineCVar("Renderer.Name", CVarValue(std::string("a")), "", 0)), CVarResult::Ok);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                const CVarGet<std::string> v = store.getCVarString("Renderer.Name");
                // The written texts are 64 equal characters, so a copy taken halfway through a
                // write would show up as a mixture or a wrong length.
                if (!v.ok() || (v.value != std::string(64, 'a') && v.value != std::string(64, 'b') && v.value != "a"))
                    ++bad;
            }
        });
    for (int i = 0; i < 2000; ++i)
        (void)store.setCVar("Renderer.Name", CVarValue(std::string(64, i % 2 ? 'a' : 'b')));
    // The readers loop until this is set, so it has to come before the joins. They use the store
    // by reference and must end before it is destroyed.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(SettingsStore, ReadableSettingsTextTable)
{
    // The text is a std::string so that a row can contain zero bytes. The row that does passes its
    // length, 10: six for the key line, three control bytes and the literal's closing zero.
    struct Case { std::string text; bool readable; };
    // A line without an equals sign is accepted only as the continuation of a line that ends in a
    // backslash. On its own, one such line makes the whole text unreadable.
    const Case cases[] = {
        {"", true},
        {"[General]\nkey=value\n\n; comment\n# comment\n", true},
        {"[MainWindow]\r\nGeometry=@Rect(0 0 800 600)\r\n", true},
        {"key=a long value \\\n  continued without an equals sign\n", true},
        {"[Bonds]\nThreshold=0.3\nthis line is no setting\n", false},
        {"=value without a key\n", false},
        {"[unclosed\nkey=1\n", false},
        {std::string("key=1\n\0\x01\x02", 10), false},
        {"key=\xC3\x28\n", false},     // broken UTF-8
        {"name=\xC3\xA9t\xC3\xA9\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isReadableSettingsText(c.text), c.readable) << c.text;
}

TEST(SettingsStore, AnUnreadableSettingsFileIsKeptUnderAFreeBackupName)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "settings-backup";
    // Backups from an earlier run would occupy the names expected below, so the folder starts out
    // empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "Quorvin.ini").string();
    const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    const auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    // An empty result means that nothing was moved, whether the file is missing or in good order.
    EXPECT_EQ(keepUnreadableSettingsFile(path), "") << "no file";
    write("[General]\nkey=1\n");
    EXPECT_EQ(keepUnreadableSettingsFile(path), "") << "a good file stays";
    EXPECT_TRUE(fs::exists(path));

    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7f escape.
    const std::string garbage("\x7f" "ELF\x02\x01 not settings at all\n", 26);
    write(garbage);
    EXPECT_EQ(keepUnreadableSettingsFile(path), path + ".bak");
    // The damaged file is moved and not copied, so its old name is free for a new settings file.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(read(path + ".bak"), garbage);
    write("second damaged file\n");
    EXPECT_EQ(keepUnreadableSettingsFile(path), path + ".bak.2") << "an older backup is never replaced";
    EXPECT_EQ(read(path + ".bak"), garbage);
}

TEST(SettingsStore, TheSettingsFileIsWrittenAsQtWritesIni)
{
    // Every existing Quorvin.ini stays readable and a rewritten one looks the same.
    namespace fs = std::filesystem;
    const fs::path dir = scratchFolder("settings-format");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The block ends the life of this QSettings, which makes Qt write the file before it is
        // compared.
        QSettings qt(QString::fromStdString((dir / "qt.ini").string()), QSettings::IniFormat);
        putAwkwardValues(qt);
    }
    {
        const std::unique_ptr<QSettings> ours = openSettingsFile((dir / "ours.ini").string());
        putAwkwardValues(*ours);
        // The write is requested explicitly so that its result can be checked; the destructor
        // could not report a failure.
        const FileWriteResult written = syncSettingsFile(*ours);
        EXPECT_TRUE(written.ok) << written.message();
    }
    // Compares whole files, so the order of groups, the quoting and the escapes all have to agree
    // with Qt's own.
    EXPECT_EQ(fileText(dir / "ours.ini"), fileText(dir / "qt.ini"));
    // Opens the file that Qt wrote, not ours, to check the other direction: reading what is
    // already on users' disks.
    const std::unique_ptr<QSettings> reread = openSettingsFile((dir / "qt.ini").string());
    EXPECT_EQ(reread->value("RecentFiles/RecentFiles").toStringList().size(), 2);
    EXPECT_EQ(reread->value("MainWindow/Geometry").toRect(), QRect(10, 20, 1280, 800));
    EXPECT_EQ(reread->value("Font/FontFilename").toString(), " leading space;and=semicolon ");
}

TEST(SettingsStore, AFailedSettingsWriteKeepsTheOldFileAndSaysWhy)
{
    // Qt's INI writer renames a file whose final buffered write failed over the old one and
    // reports success: a settings file of a few hundred bytes became a 0- or 100-byte one.
    // Both a full disk and a file-size limit that lets the small lock file through but not the text.
    namespace fs = std::filesystem;
    // A read-only folder only where permissions bind (not for root).
    enum class Fault { FullDisk, SizeLimit, ReadOnlyFolder };
    for (const Fault fault : {Fault::FullDisk, Fault::SizeLimit, Fault::ReadOnlyFolder}) {
        // Root may write to a folder whatever its permission bits say, so this fault would not
        // occur.
        if (fault == Fault::ReadOnlyFolder && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(fault == Fault::FullDisk    ? "full disk"
                     : fault == Fault::SizeLimit ? "file-size limit of 100 bytes"
                                                 : "read-only folder");
        test_support::FullFileSystem disk(scratchFolder("settings-full") / "disk");
        const fs::path path = disk.folder() / "Quorvin.ini";
        // Declared after disk and therefore destroyed before it, so a last write by QSettings
        // comes ahead of the disk's own clean-up.
        const std::unique_ptr<QSettings> file = openSettingsFile(path.string());
        putAwkwardValues(*file);
        ASSERT_TRUE(syncSettingsFile(*file).ok);
        const std::string before = fileText(path);
        // The file must be clearly larger than the 100 bytes allowed below, or the size limit
        // would never be reached.
        ASSERT_GT(before.size(), 200u);

        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (fault == Fault::SizeLimit) {
            rlimit limit = saved;
            // Only the soft limit is lowered, so the saved one can be put back without special
            // rights. The limit holds for the whole process, hence the short span between the two
            // calls.
            limit.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        } else if (fault == Fault::FullDisk) {
            disk.fill();
        } else {
            // The old file stays readable, but without write permission on the folder no new file
            // can be created in it or renamed over the old one.
            fs::permissions(disk.folder(), fs::perms::owner_write, fs::perm_options::remove);
        }
        file->setValue("Renderer/MSAA", 8);
        const FileWriteResult failed = syncSettingsFile(*file);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Every fault is undone before the first check, so the file can be read and the folder
        // listed whatever the outcome. Undoing all of them does no harm to the two cases that did
        // not need it.
        disk.unfill();
        fs::permissions(disk.folder(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_FALSE(failed.ok);
        const int reason = fault == Fault::SizeLimit ? EFBIG : fault == Fault::FullDisk ? disk.expectedError() : EACCES;
        EXPECT_EQ(failed.error, reason);
        // The error names the settings file the caller knows, not a temporary one used on the way.
        EXPECT_EQ(failed.path, path.string());
        EXPECT_EQ(fileText(path), before);
        // A failed write must not leave a temporary or lock file in the folder.
        for (const auto& entry : fs::directory_iterator(disk.folder()))
            EXPECT_TRUE(entry.path() == path || entry.path().filename() == ".filler")
                << "left behind: " << entry.path();

        // The change stays pending and goes out with the next write that has room.
        const FileWriteResult retried = syncSettingsFile(*file);
        // Nothing was set again since the failure, so the 8 read below can only come from the
        // change kept in memory.
        EXPECT_TRUE(retried.ok) << retried.message();
        const std::unique_ptr<QSettings> reread = openSettingsFile(path.string());
        EXPECT_EQ(reread->value("Renderer/MSAA").toInt(), 8);
        EXPECT_EQ(reread->value("MainWindow/Geometry").toRect(), QRect(10, 20, 1280, 800));
    }
}
