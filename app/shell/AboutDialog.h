#pragma once

// The About window in the app's own look: the app's icon with its shadow, its
// name, and its version with the build, on the dark background. Escape and
// Return close it. One at a time: asking again brings the open one forward.

#include <QDialog>

class QLabel;

namespace veltrano {

class AppIconView;

class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Shows the About window over `parent`, or brings the one already open there
    // forward; it goes when closed.
    static AboutDialog* present(QWidget* parent);

    AppIconView* icon() const { return m_icon; }
    QLabel* name() const { return m_name; }
    QLabel* version() const { return m_version; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppIconView* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
};

} // namespace veltrano
