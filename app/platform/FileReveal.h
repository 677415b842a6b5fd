#pragma once

// Showing a file or folder in the desktop's file manager.

#include <QString>

namespace veltrano {

class FileReveal {
public:
    virtual ~FileReveal() = default;

    // Shows the file selected in the file manager; where none answers, its
    // folder is opened instead.
    virtual void showFile(const QString& path) = 0;
    // Opens the folder.
    virtual void openFolder(const QString& path) = 0;
};

// The file manager's ShowItems (org.freedesktop.FileManager1) on the session
// bus with the file's URI; when the call fails (no file manager on the bus),
// the folder is opened with QDesktopServices. Never blocks: the answer is
// awaited on the event loop.
class DBusFileReveal final : public FileReveal {
public:
    void showFile(const QString& path) override;
    void openFolder(const QString& path) override;
};

} // namespace veltrano
