#pragma once

// Test stand-in for FileReveal: records what was shown.

#include "platform/FileReveal.h"

#include <QStringList>

namespace veltrano {

class FakeFileReveal final : public FileReveal {
public:
    void showFile(const QString& path) override { files << path; }
    void openFolder(const QString& path) override { folders << path; }

    QStringList files;
    QStringList folders;
};

} // namespace veltrano
