/*
 * Checks how the application derives its title from the executable's path and how it reports
 * exceptions that reach it. Two table tests cover the text rules for the title and the message.
 * The other two pass exceptions to Application->HandleException(), once with the real message box
 * and once with an ErrorRecorder collecting the messages.
 */
#include "Fixtures.h"
#include "ui/TApplication.h"
#include "ui/core/Exceptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ApplicationTitle, FollowsTheExecutableName)
{
    // The rows pin three rules: the directory is dropped, the name ends at its first dot, and the
    // first character keeps its case while the rest is lowered. So "ANIM.EXE" gives "Anim", "aNiM"
    // gives "anim", and ".hidden" leaves nothing.
    const struct
    {
        const char *path;
        const char *title;
    } cases[] = {
        {"/usr/bin/anim", "anim"}, {"/opt/ANIM.EXE", "Anim"},
        {"./aNiM", "anim"},        {"/x/Player.v2.tar", "Player"},
        {"/x/MY ANIM", "My anim"}, {"/x/ÉCRAN", "Écran"},
        {"/x/.hidden", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplicationTitleFor(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
}

TEST(ErrorBoxMessage, GetsAFullStopUnlessItEndsInOneOrBelow)
{
    // The last character's code decides: the blank, ")" and "," lie below "." and stay as they
    // are, while "/" comes just after it and gets a stop. An empty message stays empty.
    const struct
    {
        const char *message;
        const char *shown;
    } cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Not enough timers available", "Not enough timers available."},
        {"Ends with a digit 7", "Ends with a digit 7."},
        {"Already ends.", "Already ends."},
        {"Ends in a blank ", "Ends in a blank "},
        {"(parenthesised)", "(parenthesised)"},
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a slash/", "Ends with a slash/."},
        {"Кириллица", "Кириллица."},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageWithFullStop(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(ErrorBox, IsAnApplicationModalStopBoxWithOneOkButton)
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton *> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // Queued before the error is raised, because the box runs its own event loop inside
    // HandleException(); the timer fires there, copies what is needed and accepts the box so that
    // the call can return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Only the number of buttons is used later, since the buttons themselves may be gone with
        // the box.
        buttons = box->buttons();
        modality = box->windowModality();
        box->accept();
    });

    Application->HandleException(
        std::make_exception_ptr(EFOpenError(QStringLiteral("No such thing"))));

    EXPECT_EQ(caption, Application->Title());
    EXPECT_EQ(caption, QStringLiteral("gui_tests"));
    EXPECT_EQ(text, QStringLiteral("No such thing."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST(HandlerErrors, AreReportedAndTheProgramGoesOn)
{
    ErrorRecorder errors;
    // The second call shows that handling the first error returned normally.
    Application->HandleException(std::make_exception_ptr(std::bad_alloc()));
    Application->HandleException(
        std::make_exception_ptr(EOutOfResources(QStringLiteral("Not enough timers available"))));
    // The recorded texts carry no added full stop, unlike the text in the box.
    EXPECT_EQ(errors.messages, QStringList({QStringLiteral("Out of memory"),
                                            QStringLiteral("Not enough timers available")}));
}
