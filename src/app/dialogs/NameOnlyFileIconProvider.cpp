#include "app/dialogs/NameOnlyFileIconProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

#include <sys/stat.h>  // stat: the kind of entry, without opening it

namespace {

// The type of an entry that is not a folder: a pipe, device or socket by its kind, anything else
// by its name alone (QMimeDatabase::MatchExtension never opens the file).
QMimeType typeByNameAndKind(const QFileInfo& info)
{
    const QMimeDatabase types;   // thread-safe; one per call keeps the provider free of state
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0) {
        if (S_ISFIFO(st.st_mode))
            return types.mimeTypeForName(QStringLiteral("inode/fifo"));
        if (S_ISCHR(st.st_mode))
            return types.mimeTypeForName(QStringLiteral("inode/chardevice"));
        if (S_ISBLK(st.st_mode))
            return types.mimeTypeForName(QStringLiteral("inode/blockdevice"));
        if (S_ISSOCK(st.st_mode))
            return types.mimeTypeForName(QStringLiteral("inode/socket"));
    }
    return types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(QAbstractFileIconProvider::Drive);
    if (info.isDir())
        return icon(QAbstractFileIconProvider::Folder);
    const QMimeType type = typeByNameAndKind(info);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(QAbstractFileIconProvider::File) : themed;
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const
{
    // Folders and drives are named by the base provider without reading anything.
    if (info.isRoot() || info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType type = typeByNameAndKind(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

NameOnlyFileIconProvider& nameOnlyFileIconProvider()
{
    static NameOnlyFileIconProvider provider;
    return provider;
}
