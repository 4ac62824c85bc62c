// The editing commands over a small stand-in of the main window: the note editor and the
// SQL editor on two tabs, the results area with the history memo, the two boxes and the
// two list buttons, a data module for the shared dialogs, and scripted prompts.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

#include "datamodule/Tdm.h"
#include "editing/Editing.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TestApplication.h"

// Builds the widgets anew for each test and hands them to a TEditing as the main window would. The
// window owns the widgets and actions through Qt parentage, so the raw pointers below are valid
// only while it lives.
class EditingFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs an application object before the first widget is made.
        ui::ensureTestApplication();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        pgc2 = new QTabWidget;
        editor = new TRichViewEdit;
        sql = new TSynEdit;
        pgc2->addTab(editor, QStringLiteral("我的笔记"));
        pgc2->addTab(sql, QStringLiteral("我的SQL"));
        pgcData = new QTabWidget;
        memo = new QPlainTextEdit;
        pgcData->addTab(memo, QStringLiteral("历史信息"));
        cmbFont = new QComboBox;
        cmbFontSize = new QComboBox;
        cmbFontSize->setEditable(true);
        // The element type is spelled out because the pointers are of different classes and a
        // plain braced list would not deduce a common one.
        for (QWidget* w : std::initializer_list<QWidget*>{cmbFont, cmbFontSize, pgc2, pgcData})
            layout->addWidget(w);
        bullets = new QAction(window.get());
        numbering = new QAction(window.get());
        auto* group = new QActionGroup(window.get());
        // At most one of the two buttons is checked, and the checked one can be switched off
        // again, which leaves a paragraph without a list.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction* a : {bullets, numbering}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        window->resize(700, 500);

        // The settings and status pointers stay null here.
        TEditingWidgets w;
        w.dm = &dm;
        w.window = window.get();
        w.editor = editor;
        w.sqlEditor = sql;
        w.pgc2 = pgc2;
        w.pgcData = pgcData;
        w.meminfo = memo;
        w.cmbFont = cmbFont;
        w.cmbFontSize = cmbFontSize;
        w.btnBullets = bullets;
        w.btnNumbering = numbering;
        // Comes after all the pointers are filled in, because TEditing keeps its own copy of the
        // struct and would not see later changes to w.
        editing = std::make_unique<TEditing>(w);
    }
    // A scripted answer that no prompt asked for fails the test, so a dialog that silently stopped
    // appearing is noticed.
    void TearDown() override { EXPECT_TRUE(prompts.allAnswered()) << "answers left unused"; }

    // One paragraph per entry: runs of (text, style).
    void load(const std::vector<std::vector<std::pair<QString, int>>>& paragraphs) {
        // For example {{{"note", 0}}} gives one paragraph with a single run in style 0.
        RVDocModel doc;
        for (const auto& runs : paragraphs) {
            RVParagraph p;
            for (const auto& [text, style] : runs)
                p.items.push_back(RVItem::makeText(text, style));
            doc.addParagraph(p);
        }
        editor->loadModel(doc, TRVStyle());
    }
    void select(int from, int to) { RVTestDocs::select(*editor, from, to); }
    void caretAt(int pos) { select(pos, pos); }
    // Text style of the character at a position.
    int styleAt(int pos) {
        // charFormat describes the character before the cursor, so the cursor goes one past the
        // position asked for: for position 0 it stands at 1.
        QTextCursor c(editor->document());
        c.setPosition(pos + 1);
        return RVFormat::textStyleOf(c.charFormat());
    }
    const TRVTextStyle& textStyle(int no) { return editor->rvStyle().textStyles.at(no); }
    TRVStyle& sheet() { return editor->rvStyle(); }
    int textStyleCount() { return int(sheet().textStyles.size()); }

    // Messages from the script are turned into test failures. It is declared before scoped_, which
    // refers to it and so has to be destroyed first.
    ui::ScriptedPrompts prompts{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    ui::ScopedPrompts scoped_{prompts};
    Tdm dm;
    std::unique_ptr<QWidget> window;
    TRichViewEdit* editor = nullptr;
    TSynEdit* sql = nullptr;
    QTabWidget* pgc2 = nullptr;
    QTabWidget* pgcData = nullptr;
    QPlainTextEdit* memo = nullptr;
    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QAction* bullets = nullptr;
    QAction* numbering = nullptr;
    // Declared last and so destroyed first, while the window and the data module it points to
    // still exist.
    std::unique_ptr<TEditing> editing;
};
