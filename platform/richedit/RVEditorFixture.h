// An editor holding two paragraphs for the editing tests: "plain " (0..6), "bold "
// (6..11) and "plain again" (11..22) in the first, "second paragraph" from 23.
#pragma once

#include <gtest/gtest.h>

#include <QTextCursor>

#include "platform/richedit/RVTestDocs.h"
#include "platform/richedit/RichViewEdit.h"

class RVEditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        editor.resize(600, 400);
        RVDocModel doc;
        RVParagraph p = RVTestDocs::paragraph(QStringLiteral("plain "), 0);
        p.items.push_back(RVItem::makeText(QStringLiteral("bold "), 1));
        p.items.push_back(RVItem::makeText(QStringLiteral("plain again"), 0));
        doc.addParagraph(p);
        doc.addParagraph(RVTestDocs::paragraph(QStringLiteral("second paragraph"), 3));
        editor.loadModel(doc, RVTestDocs::sheet());
    }

    void select(int from, int to) { RVTestDocs::select(editor, from, to); }
    void caretAt(int pos) { select(pos, pos); }

    TRichViewEdit editor;
};
