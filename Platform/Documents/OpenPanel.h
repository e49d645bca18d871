#pragma once

#include "Platform/Documents/SavePanel.h"

namespace platform {

// The panel that asks for files or folders to open.
class OpenPanel : public SavePanel
{
public:
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;

    // Every chosen file or folder, after OK.
    QStringList paths() const { return m_chosen; }
    QList<QUrl> urls() const;

protected:
    void configureDialog(QFileDialog &dialog) const override;
    QString dialogObjectName() const override { return QStringLiteral("OpenPanel"); }
    bool choosesNewFile() const override { return false; }
};

} // namespace platform
