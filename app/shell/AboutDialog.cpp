/*
 * Builds a fixed column of icon, name and version, and paints the background itself. present() is
 * the way in that reuses an open dialog; the constructor alone makes a new one each time and
 * leaves its deletion to the caller or parent.
 */
#include "shell/AboutDialog.h"

#include "screens/AboutPanel.h"
#include "screens/account/AccountParts.h"
#include "shell/AppIconView.h"
#include "shell/Look.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QKeyEvent>
#include <QVBoxLayout>

#ifndef VELTRANO_BUILD_NUMBER
// QStringLiteral needs a string literal at compile time, so a build that defines the number must
// include the quotes.
#define VELTRANO_BUILD_NUMBER ""
#endif

namespace veltrano {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(AboutPanel::title());
    auto* column = new QVBoxLayout(this);
    // Ties the dialog to the layout's size hint, so it cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // The icon's shadow room stands in for the margin above it.
    column->setContentsMargins(56, 8, 56, 28);
    column->setSpacing(0);
    if (!QGuiApplication::windowIcon().isNull()) {
        m_icon = new AppIconView;
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
    } else {
        // Without an icon m_icon stays null, and the name starts at 8 + 24 = 32 from the top.
        column->addSpacing(24);
    }
    m_name = AccountParts::label(AboutPanel::name(), 20, QFont::Bold, Theme::Color::primaryText);
    m_name->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_name);
    column->addSpacing(6);
    m_version = AccountParts::label(
        AboutPanel::version(QCoreApplication::applicationVersion(), QStringLiteral(VELTRANO_BUILD_NUMBER)), 12,
        QFont::Normal, Theme::Color::secondaryText);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_version);
}

AboutDialog* AboutDialog::present(QWidget* parent)
{
    // Only direct children count, so each parent has its own dialog; a null parent gets a new one
    // on every call.
    AboutDialog* dialog = parent ? parent->findChild<AboutDialog*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dialog) {
        dialog = new AboutDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// The keypad's Enter carries KeypadModifier, which is masked out before the comparison;
// Ctrl+Return keeps its modifier and goes on to QDialog.
void AboutDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape rejects, as in every dialog; Return, with no button to press,
    // closes it too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutDialog::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Look::color(Theme::Color::background));
}

} // namespace veltrano
