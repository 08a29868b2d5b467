// The icons and type names of the file dialogs' entries, decided by each entry's name and its
// kind as stat reports it, never by its bytes: Qt's own provider reads a file whose name says
// nothing, which blocks for ever in /proc (kmsg) and takes what another reader was waiting for.
#pragma once

#include <QFileIconProvider>  // QFileIconProvider, QAbstractFileIconProvider::IconType

class NameOnlyFileIconProvider final : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    // The type's icon from the theme, else the generic file or folder icon. Any thread (the
    // dialog's file-system model asks from its gatherer thread).
    QIcon icon(const QFileInfo& info) const override;
    // The description of the type the name's extension gives ("Crystallographic Information
    // File"); a pipe, a device or a socket is named as such. Any thread.
    QString type(const QFileInfo& info) const override;
};

// The one provider every file dialog of the program uses; it outlives them all.
NameOnlyFileIconProvider& nameOnlyFileIconProvider();
