#pragma once

// The card look of a section: its content padded 16 points on every side, at
// the leading edge of the full width, on a rounded rectangle (continuous
// corners, radius 14) of white at 5.5 % opacity. Put the content into layout().

#include <QVBoxLayout>
#include <QWidget>

namespace veltrano {

class InsetSection : public QWidget {
    Q_OBJECT
public:
    explicit InsetSection(QWidget* parent = nullptr);

    QVBoxLayout* layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

} // namespace veltrano
