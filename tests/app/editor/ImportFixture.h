#pragma once
// An editor with stand-in viewer and timeline panes, for tests of what the
// import takes: its project, its controller, and a fresh folder for the
// files a test makes.

#include "app/editor/ActionFakePanes.h"

#include "editing/VEUndoRedoManager.h"
#include "editor/EditViewController.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

namespace editortest {

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActionEditor editor;
        makeActionEditor(QStringLiteral("Import"), editor);
        ASSERT_TRUE(editor.controller);
        project = editor.project;
        controller = editor.controller;
        folder = QDir(testsupport::makeTempFolder(QStringLiteral("import")));
    }
    void TearDown() override
    {
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }

    std::shared_ptr<VEProject> project;
    QPointer<EditViewController> controller;
    QDir folder;
};

} // namespace editortest
