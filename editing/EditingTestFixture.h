// A note editor with the controls the editing commands read, and scripted prompts, for
// the tests of commands that need no open notebook.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTextCursor>
#include <QWidget>

#include "editing/EditingWidgets.h"
#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TestApplication.h"

// A smaller setup without tabs, SQL editor or data module: those pointers stay null, so
// noteEditorShown() and sqlEditorShown() return false here. Commands that depend on them need the
// larger fixture.
class EditingTest : public ::testing::Test {
  protected:
    // The widgets are made in the constructor, so they are ready before a derived fixture
    // initialises its own members.
    EditingTest() {
        ui::ensureTestApplication();
        window = std::make_unique<QWidget>();
        editor = new TRichViewEdit(window.get());
        editor->resize(600, 400);
        sizeBox = new QComboBox(window.get());
        sizeBox->setEditable(true);
        w.window = window.get();
        w.editor = editor;
        w.cmbFontSize = sizeBox;
    }
    void TearDown() override { EXPECT_TRUE(prompts.allAnswered()) << "answers left unused"; }

    void setText(const QString& text, int style = 0) {
        RVDocModel doc;
        // Each line becomes a paragraph of its own: "a banana\nand a" loads as two.
        for (const QString& line : text.split(QLatin1Char('\n')))
            doc.addParagraph(RVTestDocs::paragraph(line, style));
        editor->loadModel(doc, RVTestDocs::sheet());
    }
    void select(int from, int to) { RVTestDocs::select(*editor, from, to); }
    // An empty range is a bare caret.
    void caretAt(int pos) { select(pos, pos); }
    QString text() const { return editor->plainText(); }

    ui::ScriptedPrompts prompts{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    ui::ScopedPrompts scoped_{prompts};
    // Owns the editor and the size box as child widgets.
    std::unique_ptr<QWidget> window;
    TRichViewEdit* editor;
    QComboBox* sizeBox;
    TEditingWidgets w;
};
