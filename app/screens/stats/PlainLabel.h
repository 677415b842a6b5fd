#pragma once

// Labels of the screens: text shown exactly as given (never as rich text, so a
// device or workout name that looks like markup stays literal), in the text font
// at a size of the look and a theme colour; and a label whose digits keep equal
// widths.

#include "screens/Theme.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

namespace veltrano {

QLabel* plainLabel(const QString& text, double points, QFont::Weight weight, Theme::Color color,
                   QWidget* parent = nullptr);
// The label's colour, by theme name.
void setLabelColor(QLabel* label, Theme::Color color);

// One line of text with digits of equal width.
class TabularLabel : public QWidget {
    Q_OBJECT
public:
    TabularLabel(const QString& text, double points, QFont::Weight weight, Theme::Color color,
                 QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The baseline's distance from the top.
    int baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    Theme::Color m_color;
};

} // namespace veltrano
