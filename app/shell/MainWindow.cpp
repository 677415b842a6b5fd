#include "shell/MainWindow.h"

namespace veltrano {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrano"));
    resize(960, 640);
}

} // namespace veltrano
