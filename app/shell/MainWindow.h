#pragma once

#include <QMainWindow>

namespace veltrano {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace veltrano
