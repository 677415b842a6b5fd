// The real alerts, offscreen: which keys and clicks answer the deletion
// confirmation, and to what the alert is modal.

#include "platform/QMessageBoxAlertPresenter.h"

#include "AwaitTask.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The answer is a button's index in this list, so 0 means Delete account and 1 means Cancel. The
// two trailing flags are set on Cancel alone, which the tests expect to be both the default and
// the escape button.
Alert confirmation()
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Delete your Corvanta account?");
    // Markup on purpose: the label has to show these tags as text, which the plain text format
    // checked below ensures.
    alert.detail = QStringLiteral("<b>Not bold</b>");
    alert.buttons = {
        AlertButton{QStringLiteral("Delete account"), AlertButton::Role::destructive, false, false},
        AlertButton{QStringLiteral("Cancel"), AlertButton::Role::cancel, true, true},
    };
    return alert;
}

class MessageBoxAlertTest : public ::testing::Test {
protected:
    // Shows the alert, lets `act` answer it and returns the answer.
    std::optional<int> answer(QWidget* window, const std::function<void(QMessageBox&)>& act)
    {
        // The outer optional says whether the alert has ended, the inner one what was answered. An
        // alert that ends unanswered leaves an engaged outer optional holding nullopt, which still
        // stops the wait below.
        std::optional<std::optional<int>> result;
        auto running = presenter.present(confirmation(), window).then([&](std::optional<int> r) { result = r; });
        QMessageBox* box = nullptr;
        EXPECT_TRUE(processEventsUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(widget); b && b->isVisible())
                    box = b;
            if (window)
                for (auto* b : window->findChildren<QMessageBox*>())
                    if (b->isVisible())
                        box = b;
            return box != nullptr;
        }));
        // EXPECT_TRUE does not leave the function, so a box that never appeared has to be caught
        // before it is dereferenced.
        if (!box)
            return std::nullopt;
        // Everything a test checks later is taken before `act`, which may destroy the box. `shown`
        // is a QPointer and turns null when that happens.
        shown = box;
        modality = box->windowModality();
        parent = box->parentWidget();
        act(*box);
        EXPECT_TRUE(processEventsUntil([&] { return result.has_value(); }));
        // Flattens the two levels: 0 or 1 for a button, nullopt for no answer. A timeout gives
        // nullopt too, but fails the expectation above.
        return result.value_or(std::nullopt);
    }

    // Finds a button by its exact text; null when none matches.
    static QPushButton* button(QMessageBox& box, const char* title)
    {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == QLatin1String(title))
                return qobject_cast<QPushButton*>(b);
        return nullptr;
    }

    QMessageBoxAlertPresenter presenter;
    QPointer<QMessageBox> shown;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
};

TEST_F(MessageBoxAlertTest, ReturnAndEscapeCancelAndOnlyAClickDeletes)
{
    EXPECT_EQ(answer(nullptr, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), 1);
    EXPECT_EQ(answer(nullptr, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), 1);
    // Focus alone must not arm the deletion: Return still has to give 1, the index of Cancel.
    EXPECT_EQ(answer(nullptr,
                     [](QMessageBox& box) {
                         button(box, "Delete account")->setFocus();
                         QTest::keyClick(&box, Qt::Key_Return);
                     }),
              1)
        << "Return cancels also while the destructive button has the focus";
    EXPECT_EQ(answer(nullptr, [](QMessageBox& box) { QTest::mouseClick(button(box, "Delete account"), Qt::LeftButton); }),
              0);
}

TEST_F(MessageBoxAlertTest, TheBoxIsPlainAndModalToItsWindowOrTheApplication)
{
    const auto inspect = [](QMessageBox& box) {
        QPushButton* destructive = button(box, "Delete account");
        ASSERT_NE(destructive, nullptr);
        EXPECT_EQ(box.buttonRole(destructive), QMessageBox::DestructiveRole);
        EXPECT_FALSE(destructive->isDefault());
        EXPECT_FALSE(destructive->autoDefault());
        EXPECT_TRUE(destructive->shortcut().isEmpty()) << "no mnemonic";
        EXPECT_EQ(box.defaultButton(), button(box, "Cancel"));
        EXPECT_EQ(box.escapeButton(), button(box, "Cancel"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        // The name Qt gives its own label for the informative text; QMessageBox has no accessor
        // for it.
        auto* detail = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        // Ends the alert, as answer() waits for a result after `act` returns.
        box.reject();
    };
    answer(nullptr, inspect);
    EXPECT_EQ(modality, Qt::ApplicationModal);

    QWidget window;
    window.show();
    answer(&window, inspect);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(parent, &window);
    // The box may outlive its answer by some turns of the event loop, so its deletion is waited
    // for.
    EXPECT_TRUE(processEventsUntil([&] { return shown.isNull(); })) << "the box goes once answered";
}

TEST_F(MessageBoxAlertTest, AnAlertWhoseWindowGoesEndsUnanswered)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    // Destroying the window deletes the box as its child, so the box reference is dead once `act`
    // returns. The task must still finish, with nullopt and not with Cancel's 1.
    EXPECT_EQ(answer(window.get(), [&](QMessageBox&) { window.reset(); }), std::nullopt);
}

} // namespace
