/*
 * Asks in an application-modal box whether to restart and, on Yes, enqueues a RestartEvent.
 * Nothing restarts here: the event is left to its listener.
 */
#include "app/dialogs/RestartPrompt.h"

#include "actions/events/AppEvents.h"  // RestartEvent
#include "app/Application.h"           // Application

#include <QAbstractButton>

RestartMessageBox::RestartMessageBox()
{
    setText(QStringLiteral(
        "A restart of Quorvin is required for changes to take effect. Do you want to restart now?"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setIcon(QMessageBox::Question);
    setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    setDefaultButton(QMessageBox::Yes);
    setAttribute(Qt::WA_DeleteOnClose);
}

void showRestartPrompt(Application& app)
{
    // On the heap because of WA_DeleteOnClose, which would be wrong for a local object.
    auto* box = new RestartMessageBox();
    // QMessageBox finishes with the button's code, not QDialog::Accepted, so Yes is
    // recognised by the button itself.
    QObject::connect(box, &QMessageBox::buttonClicked, app.mainWindow(), [box, &app](QAbstractButton* button) {
        if (box->standardButton(button) == QMessageBox::Yes)
            postRestart(app);
    });
    // With WA_DeleteOnClose set, exec() deletes the box before it returns, so box must not be used
    // after this line.
    box->exec();
}

void postRestart(Application& app)
{
    app.enqueue<RestartEvent>();
}
