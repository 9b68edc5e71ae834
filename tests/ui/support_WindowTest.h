#pragma once

// A shown main window whose every question is answered by a script, with a folder for the
// files a test writes. Each window suite derives from it.

#include "support_Window.h"
#include "ui/form_Main.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class TWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TMainForm>(&Dialogs);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    void TearDown() override
    {
        EXPECT_TRUE(Dialogs.AllAnswersUsed());
        Form.reset();
    }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TMainForm> Form;
};
