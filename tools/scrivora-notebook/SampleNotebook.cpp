/*
 * Fills an empty tree table with a small set of example nodes and their documents. Doc collects
 * paragraphs through chained calls and turns them into the stored form of a document. addNode
 * writes one row with its documents and returns the row's number, which AddSampleTree passes on as
 * the parent of later nodes. A parent must therefore be added before its children.
 */
#include "tools/scrivora-notebook/SampleNotebook.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

#include "datamodule/NotebookSchema.h"
#include "datamodule/StoredDocument.h"
#include "engine/TomeTable.h"
#include "platform/richedit/RVStream.h"
#include "platform/ui/Text936.h"

namespace notebook_maker {

namespace s = notebook::schema;

namespace {

// Text styles of the initial sheet.
constexpr int kNormal = 0, kHeading = 1, kSubheading = 2, kKeywords = 3, kLink = 4;

// A small document builder: headings become outline checkpoints.
class Doc {
  public:
    // The bullet style must be in the sheet before a paragraph can refer to it by number, so the
    // constructor registers it once and keeps the index.
    Doc() { bullets_ = sheet_.findOrAddListStyle(TRVStyle::bulletTemplate()); }

    // The checkpoint sits on the first item of the paragraph and repeats the heading's text, which
    // is what the outline shows.
    Doc& heading(const QString& text) {
        RVParagraph p = para({{text, kHeading}});
        p.items.front().checkpoint = RVCheckpoint{text, QStringLiteral("1")};
        doc_.addParagraph(p);
        return *this;
    }
    Doc& text(const QString& text, int style = kNormal) {
        doc_.addParagraph(para({{text, style}}));
        return *this;
    }
    // Puts pieces with different styles into one paragraph, where repeated calls of text would
    // start a new one each time.
    Doc& runs(std::initializer_list<std::pair<QString, int>> runs) {
        doc_.addParagraph(para(runs));
        return *this;
    }
    Doc& bullet(const QString& text) {
        RVParagraph p = para({{text, kNormal}});
        p.listStyle = bullets_;
        doc_.addParagraph(p);
        return *this;
    }
    Doc& link(const QString& caption, const QString& target) {
        RVParagraph p;
        p.items.push_back(RVItem::makeText(caption, kLink, target));
        doc_.addParagraph(p);
        return *this;
    }
    // Makes a paragraph of each line. Empty lines are kept, since split does not drop them by
    // default, and leading spaces stay, so the indentation survives.
    Doc& code(const QString& lines) {
        for (const QString& line : lines.split(QLatin1Char('\n')))
            text(line, kKeywords);
        return *this;
    }
    // Writes the sheet together with the document, because the paragraphs hold style numbers that
    // have a meaning only in that sheet. The encode step yields the form kept in the blob fields,
    // with its trailer.
    std::string stored() const {
        return notebook::StoredDocument::encode(RVStream::write(sheet_, doc_)).toStdString();
    }

  private:
    static RVParagraph para(std::initializer_list<std::pair<QString, int>> runs) {
        RVParagraph p;
        for (const auto& [text, style] : runs)
            p.items.push_back(RVItem::makeText(text, style));
        return p;
    }

    TRVStyle sheet_;
    RVDocModel doc_;
    int bullets_ = -1;
};

// Holds the document by value. The chained calls return a reference to a temporary Doc, which is
// copied here before the temporary ends.
struct Column {
    const char* field;
    Doc doc;
};

// Columns not listed stay empty, and `parent` is 0 for a top-level node. The table must be open
// and is left on the new row.
int addNode(tome::TTomeTable& tree, int parent, const QString& title, std::initializer_list<Column> columns) {
    tree.Append();
    tree.FieldByName(s::kNodeParent)->SetAsInteger(parent);
    // The title is encoded with the field's size in bytes as the limit, as Chinese characters take
    // two bytes each.
    tree.FieldByName(s::kNodeName)->SetAsString(ui::Text936::encode(title, s::kNodeNameBytes));
    for (const Column& c : columns)
        tree.FieldByName(c.field)->SetAsString(c.doc.stored());
    tree.Post();
    // Read after Post, while the table still stands on the new row, to get the number the AutoInc
    // field gave it.
    return tree.FieldByName(s::kNodeId)->AsInteger();
}

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// The welcome node has to stay first: the configuration row for the last position names node 1 and
// the column other, and a sample notebook opens there.
void AddSampleTree(tome::TTomeTable& tree) {
    const int welcome = addNode(
        tree, 0, t("欢迎使用 Scrivora"),
        {{"other", Doc()
                       .heading(t("欢迎"))
                       .text(t("Scrivora 把笔记组织成一棵树。每个节点在每个栏目里都有一篇自己的文档。"))
                       .runs({{t("上方的"), kNormal},
                              {t("栏目"), kSubheading},
                              {t("单选框切换同一节点的不同文档；有内容的栏目带一个 * 号。"), kNormal}})
                       .heading(t("快捷键"))
                       .bullet(t("Ins：插入同级节点；Ctrl+Ins：插入子节点"))
                       .bullet(t("Ctrl+F2：编辑节点标题；Ctrl+Del：删除节点"))
                       .bullet(t("Ctrl+S：保存当前文档；Ctrl+T：插入大纲标题"))
                       .heading(t("更多"))
                       .text(t("节点可以任意拖动；按住 Ctrl 拖动可以复制整个分支和它的文档。"))
                       .link(t("Scrivora 论坛"), t("https://scrivora.example/forum"))}});
    addNode(tree, welcome, t("树和节点"),
            {{"other", Doc()
                           .heading(t("节点操作"))
                           .text(t("菜单“节点操作”里可以插入、删除、改名、升级节点。"))
                           .text(t("同级节点总是按标题排序显示。"))}});
    addNode(tree, welcome, t("大纲标题"),
            {{"other", Doc()
                           .heading(t("什么是大纲"))
                           .text(t("选中一段文字，按 Ctrl+T，它就成为一个大纲标题，显示在树下面的列表里。"))
                           .heading(t("跳转"))
                           .text(t("点击列表中的标题，编辑器滚动到那里。"))}});
    addNode(tree, welcome, t("密码与压缩"),
            {{"other", Doc()
                           .heading(t("数据库维护"))
                           .text(t("“管理”菜单可以设置数据库密码、压缩和修复数据库，"
                                   "也可以把当前数据库设为默认数据库。"))}});

    // This node has documents of its own as well as a child, so it shows that a branch can carry
    // text too.
    const int sql = addNode(tree, 0, t("SQL 笔记"),
                            {{"sqlserver", Doc().heading(t("SQL Server")).text(t("SQL Server 的常用写法。"))},
                             {"oracle", Doc().heading(t("Oracle")).text(t("Oracle 的常用写法。"))}});
    // One topic in three columns, to show what switching the column does. The first two snippets
    // page alike: skipping 20 rows and taking 10 gives rows 21 to 30, as does ROWNUM up to 30 with
    // rn above 20.
    addNode(tree, sql, t("分页查询"),
            {{"sqlserver", Doc()
                               .heading(t("OFFSET / FETCH"))
                               .code(t("SELECT id, name\nFROM customers\nORDER BY id\n"
                                       "OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY;"))},
             {"oracle", Doc()
                            .heading(t("ROWNUM"))
                            .code(t("SELECT * FROM (\n  SELECT c.*, ROWNUM rn FROM customers c\n"
                                    "  WHERE ROWNUM <= 30)\nWHERE rn > 20;"))},
             {"access2000", Doc().heading(t("TOP")).code(t("SELECT TOP 10 * FROM customers;"))}});
    // Its number is not kept, as no node is placed below it.
    addNode(tree, 0, t("JavaScript 片段"),
            {{"javascript", Doc().heading(t("防抖")).code(
                                t("function debounce(fn, ms) {\n  let timer;\n  return (...args) => {\n"
                                  "    clearTimeout(timer);\n    timer = setTimeout(() => fn(...args), ms);\n"
                                  "  };\n}"))},
             {"HTML",
              Doc().heading(t("页面骨架")).code(t("<!DOCTYPE html>\n<html>\n  <body></body>\n</html>"))}});
}

}  // namespace notebook_maker
