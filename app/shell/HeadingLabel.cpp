/*
 * Gives its labels the heading role for assistive technology, through an accessibility factory
 * that the first label constructed installs for the whole application.
 */
#include "shell/HeadingLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace veltrano {

namespace {

QAccessibleInterface* headingFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("veltrano::HeadingLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    // Null passes the object on, so other widgets keep the interface Qt finds elsewhere.
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    static const bool installed = (QAccessible::installFactory(headingFactory), true);
    (void)installed;
    setTextFormat(Qt::PlainText);
    setAccessibleName(text);
}

} // namespace veltrano
