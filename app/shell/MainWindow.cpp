#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QMetaMethod>
#include <QWindowStateChangeEvent>

namespace veltrano {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrano"));
}

int MainWindow::menuHeight() const
{
    QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget());
    if (!bar || bar->isNativeMenuBar())
        return 0;
    return bar->sizeHint().height();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once someone handles the request (the application delegate: closing
    // quits, through the ride-safe quit), the window stays until the quit.
    if (!isSignalConnected(QMetaMethod::fromSignal(&MainWindow::closeRequested))) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    emit closeRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit resized(event->oldSize(), event->size());
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit stateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), windowState());
}

void MainWindow::enterEvent(QEnterEvent* event)
{
    QMainWindow::enterEvent(event);
    emit hoverChanged(true);
}

void MainWindow::leaveEvent(QEvent* event)
{
    QMainWindow::leaveEvent(event);
    emit hoverChanged(false);
}

} // namespace veltrano
