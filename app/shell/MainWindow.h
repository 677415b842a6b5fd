#pragma once

// The one main window: the root view as its central widget under the window's
// own menu bar, with the desktop's title bar. It only reports what happens to
// it (resizes, state changes, the pointer coming and going, a close request);
// the application delegate decides what follows.

#include <QMainWindow>

namespace veltrano {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The height the menu bar adds above the content.
    int menuHeight() const;

signals:
    // Asked to close (the title bar's close button, the window manager). While
    // this is connected the close itself is refused.
    void closeRequested();
    void resized(const QSize& oldSize, const QSize& size);
    // Minimised, maximised, full screen or normal, as the window system changed it.
    void stateChanged(Qt::WindowStates oldState, Qt::WindowStates state);
    void hoverChanged(bool hovering);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace veltrano
