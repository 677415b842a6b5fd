#pragma once

// A label that screen readers take for a heading: a screen's title, read as
// the start of what follows it. Plain text, as any title.

#include <QLabel>

namespace veltrano {

class HeadingLabel : public QLabel {
    Q_OBJECT
public:
    explicit HeadingLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace veltrano
