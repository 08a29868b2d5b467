// Desktop entry and MIME package.
#include "base/DesktopEntry.h"

#include "base/AtomicFile.h"     // writeFileAtomically
#include "base/Notifications.h"  // addNotification, Toast

#include <QCoreApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Holds only pointers: the strings are literals, and a braced list stored in `globs` lives as long
// as the static table it initializes. Assigning a new braced list to `globs` inside a function
// would leave it pointing at an array that is gone by the next statement.
struct MimeType
{
    const char* type;
    const char* comment;
    std::initializer_list<const char*> globs;
};

// Each row becomes one mime-type element, with one glob element per pattern. Patterns without a
// star, such as "POSCAR", match a whole file name, for formats whose files carry no extension.
const MimeType kMimeTypes[] = {
    {"chemical/x-quorvin", "Quorvin Document", {"*.jqvn", "*.qvn"}},
    {"chemical/x-cif", "Crystallographic Information File", {"*.cif"}},
    {"chemical/x-shelx", "SHELX File", {"*.ins", "*.res"}},
    {"chemical/x-diamdoc", "Diamond Document", {"*.diamdoc"}},
    {"chemical/x-dsf", "Diamond Structure File", {"*.dsf", "*.edf"}},
    {"chemical/x-coo", "COSMOS File", {"*.coo"}},
    {"chemical/x-cel", "PowderCell File", {"*.cel"}},
    {"chemical/x-xyz", "XYZ Molecule File", {"*.xyz"}},
    {"chemical/x-gaussian-cube", "Gaussian CUBE File", {"*.cub", "*.cube"}},
    {"chemical/x-tmol", "Turbomole Coordinate File", {"*.tmol", "coord"}},
    {"chemical/x-vasp", "VASP File", {"*.vasp", "CHG", "CHGCAR", "CONTCAR", "ELFCAR", "LOCPOT", "POSCAR"}},
};

// Qt answers with an empty string when it cannot determine the location; callers test for that
// before they build a path from it, since "/Quorvin.desktop" would otherwise name a file in the
// root folder.
std::string applicationsLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString();
}

std::string genericDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

// The general escapes of a string value ("\\" for a backslash; line breaks never occur
// in a path we write, but are escaped all the same).
std::string escapeString(const std::string& text)
{
    // One pass over the input into a separate string, so the backslashes added here are not
    // escaped a second time. Bytes of multi-byte UTF-8 characters fall through to the default case
    // and are kept as they are.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// One argument of the Exec key inside double quotes: '"', '`', '$' and '\' take a
// backslash, '%' is doubled (it would start a field code); then the string escapes
// apply on top, so a literal backslash ends up as four.
std::string execArgument(const std::string& path)
{
    // The quoting has to come before the string escapes, because a reader of the entry undoes them
    // in the opposite order. For example /a$b becomes /a\$b in the loop and /a\\$b after
    // escapeString, and 50% becomes 50%%.
    std::string quoted;
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    // Formatted, not joined with "+": GCC 12 at -O3 warns of an overlap in literal + temporary.
    return fmt::format("\"{:s}\"", escapeString(quoted));
}

} // namespace

std::string desktopEntryContent(const std::string& programDirectory)
{
    const std::string launcher = fmt::format("{:s}/{:s}", programDirectory, "Quorvin.sh");
    const std::string icon = fmt::format("{:s}/{:s}", programDirectory, "Quorvin.png");
    std::string content;
    content.reserve(1024);
    content += "[Desktop Entry]\n";
    content += "Version=1.4\n";
    content += "Type=Application\n";
    content += "Name=Quorvin\n";
    // The icon is a plain string value and not a command line, so it gets the string escapes but
    // neither the quotes nor the doubled percent signs of Exec.
    content += "Icon=" + escapeString(icon) + "\n";
    // The field code is added after the quoting: inside execArgument its percent sign would be
    // doubled and lose its meaning. The desktop replaces %F by the files being opened, each as an
    // argument of its own.
    content += "Exec=" + execArgument(launcher) + " %F\n";
    content += "Comment=3D Structure Visualization and Interactive Analysis\n";
    content += "Categories=Science;Chemistry\n";
    content += "Terminal=false\n";
    content += "StartupNotify=false\n";
    content += "MimeType=chemical/x-quorvin;chemical/x-quorvin;chemical/x-shelx;chemical/x-dsf;chemical/x-diamdoc;"
               "chemical/x-coo;chemical/x-cel;chemical/x-xyz;chemical/x-gaussian-cube;chemical/x-gaussian-cube;"
               "chemical/x-vasp;\n";
    content += "Keywords=Quorvin;molecule;rendering;chemistry;\n";
    content += "PrefersNonDefaultGPU=true\n";
    content += "X-KDE-RunOnDiscreteGpu=true\n";
    // Lets the desktop match the program's windows to this entry by their window class, so they
    // are grouped under its icon.
    content += "StartupWMClass=Quorvin\n";
    return content;
}

std::string mimePackageContent()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // The table's texts go into the XML without escaping, so a type, comment or pattern must not
    // contain "&", "<" or a double quote.
    for (const MimeType& m : kMimeTypes) {
        xml += fmt::format("  <mime-type type=\"{:s}\">\n", m.type);
        xml += fmt::format("    <comment>{:s}</comment>\n", m.comment);
        for (const char* glob : m.globs)
            xml += fmt::format("    <glob pattern=\"{:s}\"/>\n", glob);
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

// The MIME package is written before the desktop entry, and the first failure ends the function
// without undoing earlier steps: if the desktop entry fails, the MIME file stays. Running it again
// is fine, as both files are simply replaced.
std::optional<std::string> installDesktopEntry(const std::string& programDir)
{
    if (QCoreApplication::instance() == nullptr)
        return "Error creating a desktop entry file: the Qt framework has not been initialized.";
    if (programDir.empty())
        return "Error creating a desktop entry file: the Quorvin path has not been set.";
    const std::string applications = applicationsLocation();
    if (applications.empty())
        return "Error creating a desktop entry file: no writable directory was found.";
    const fs::path desktopFile = fmt::format("{:s}/{:s}", applications, "Quorvin.desktop");
    const fs::path mimeFile = fmt::format("{:s}/{:s}", genericDataLocation(), "mime/packages/quorvin.xml");

    std::error_code ec;
    // The folders are made here because writeFileAtomically is called with its default options,
    // which do not create them. A folder that already exists is not an error and leaves `ec`
    // clear.
    fs::create_directories(mimeFile.parent_path(), ec);
    if (ec)
        return fmt::format("Error creating mime-type directories: \"{:s}\".", ec.message());
    if (const FileWriteResult written = writeFileAtomically(mimeFile.string(), mimePackageContent()); !written)
        return fmt::format("Error creating a mime-type file: {:s}.", written.message());
    // `ec` can be reused, since a successful call clears it.
    fs::create_directories(desktopFile.parent_path(), ec);
    if (ec)
        return fmt::format("Error creating directory '{:s}'. Error message: \"{:s}\".",
                           desktopFile.parent_path().string(), ec.message());
    if (const FileWriteResult written = writeFileAtomically(desktopFile.string(), desktopEntryContent(programDir)); !written)
        return fmt::format("Error writing desktop entry file: {:s}.", written.message());
    // An empty result means success, so a caller that tests the optional for true is testing for
    // an error.
    return std::nullopt;
}

// The desktop entry goes first; if it cannot be deleted, the function returns at once and the MIME
// file is left untouched.
std::optional<std::string> removeDesktopEntry()
{
    if (QCoreApplication::instance() == nullptr)
        return "Error removing desktop entry file: the Qt framework has not been initialized.";
    const std::string applications = applicationsLocation();
    if (applications.empty())
        return "Error removing desktop entry file: the writable directory was not found.";
    const fs::path desktopFile = fmt::format("{:s}/{:s}", applications, "Quorvin.desktop");
    const fs::path mimeFile = fmt::format("{:s}/{:s}", genericDataLocation(), "mime/packages/quorvin.xml");

    std::puts("Quorvin::removeDesktopFile()");
    std::printf("desktopFile: %s\n", desktopFile.c_str());
    std::error_code ec;
    // A missing file, or a folder of that name, gives false and is skipped, which is why a second
    // removal succeeds too. A symbolic link to a regular file passes the test, but remove deletes
    // the link and not the file behind it.
    if (fs::is_regular_file(desktopFile, ec)) {
        std::puts("... file exists");
        fs::remove(desktopFile, ec);
        if (ec)
            return fmt::format("Cannot delete desktop file \"{}\". Error: {}", desktopFile.string(), ec.message());
        std::puts("... deleted");
    }
    std::printf("mimeFile: %s\n", mimeFile.c_str());
    if (fs::is_regular_file(mimeFile, ec)) {
        std::puts("... file exists");
        fs::remove(mimeFile, ec);
        if (ec)
            return fmt::format("Cannot delete mime-type file \"{}\". Error: {}", mimeFile.filename().string(), ec.message());
        std::puts("... deleted");
    }
    // Standard output is buffered in blocks when it goes to a pipe or file; the flush brings the
    // lines out now instead of at exit.
    std::fflush(stdout);
    return std::nullopt;
}

std::string desktopEntryPromptText(bool welcome)
{
    std::string text = "You can create a desktop entry for better desktop integration and easier starting Quorvin "
                       "from the system menu.";
    if (welcome)
        text = "Welcome to Quorvin!\n\n" + text;
    return text;
}

void showDesktopEntryPrompt(bool welcome, const std::function<void()>& onAccept)
{
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Create Desktop Entry"),
                                QString::fromStdString(desktopEntryPromptText(welcome)),
                                QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Ok);
    // exec blocks in an event loop of its own until the box is answered, so `onAccept` runs before
    // this function returns. Closing the box or pressing Escape counts as Cancel. The callback is
    // tested first because calling an empty std::function throws.
    if (box->exec() == QMessageBox::Ok && onAccept)
        onAccept();
    // The box has no parent that would delete it; deleteLater leaves that to the event loop, once
    // pending events for it are done.
    box->deleteLater();
}

void createDesktopEntry(const std::string& programDirectory)
{
    Toast toast;
    // Set before the outcome is known, so success and error messages alike stay until dismissed.
    toast.flags = kToastSticky;
    // A value here is the error text, so this is the failure branch.
    if (const auto error = installDesktopEntry(programDirectory)) {
        toast.type = ToastType::Error;
        toast.text = *error;
    } else {
        toast.type = ToastType::Success;
        toast.title = "Desktop Entry Created";
        toast.text = "You may now exit Quorvin and start it from the system menu. If a new menu entry is not shown, "
                     "restart your login session.";
    }
    addNotification(std::move(toast));
}
