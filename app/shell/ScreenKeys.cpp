/*
 * Routes plain keys between a focused control and the window's shortcuts. One shared event filter
 * sits on each attached control and asks ControlKeys, by key and kind of widget, who owns the key.
 * A key the control owns is first claimed at the shortcut override, then arrives as a key press,
 * where Return clicks a button. Escape goes the other way, through a shortcut that clicks a given
 * button.
 */
#include "shell/ScreenKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

namespace veltrano::ScreenKeys {

namespace {

using ControlKeys::Owner;
using ControlKeys::PlainKey;

class Filter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Both event types carry a QKeyEvent, which makes the casts below valid.
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<PlainKey> plain = ControlKeys::plainKey(key->key(), key->modifiers());
        if (!plain || ControlKeys::owner(*plain, kindOf(control)) != Owner::control)
            return false;
        if (type == QEvent::ShortcutOverride) {
            // The key comes to the control as a key press, past the shortcuts.
            event->accept();
            return true;
        }
        if (*plain != PlainKey::returnKey)
            return false; // Space: the control's own press and release
        auto* button = qobject_cast<QAbstractButton*>(control);
        // Holding Return clicks once; the repeats, like Return on a disabled button, are still
        // consumed.
        if (button && button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;
    }
};

QObject* filter()
{
    static QPointer<Filter> shared;
    // The application owns the filter, so the pointer turns null with it and a later application
    // gets a new one.
    if (!shared)
        shared = new Filter(QCoreApplication::instance());
    return shared;
}

} // namespace

void attachControl(QWidget* control) { control->installEventFilter(filter()); }

ControlKeys::Focused kindOf(const QWidget* widget)
{
    using ControlKeys::Focused;
    // Null, when nothing has the focus, counts as no control.
    if (!widget)
        return Focused::nothing;
    if (qobject_cast<const QAbstractButton*>(widget))
        return Focused::button;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget))
        return Focused::textField;
    if (qobject_cast<const QAbstractItemView*>(widget))
        return Focused::list;
    return Focused::nothing;
}

QShortcut* escapeClicks(QAbstractButton* button, QWidget* screen)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    // Fires only while the focus is on the screen or inside it.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // With the button as context, the connection ends when the button is deleted, so the captured
    // pointer is not used afterwards.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
    return shortcut;
}

} // namespace veltrano::ScreenKeys
