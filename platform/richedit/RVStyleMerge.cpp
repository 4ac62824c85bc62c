/*
 * Rewrites the style numbers of a copied document so that they refer to another sheet. mergeInto
 * hands the copy to one Merger, which walks its blocks and, through table cells, the documents
 * nested in them. Each number is looked up in a cache for its kind or else resolved in the target,
 * which may grow, while source sheet and input document stay unchanged.
 */
#include "platform/richedit/RVStyleMerge.h"

#include <map>

namespace RVStyleMerge {

namespace {

class Merger {
  public:
    Merger(TRVStyle& target, const TRVStyle& source) : target_(target), source_(source) {}

    void remap(RVDocModel& doc) {
        for (RVBlock& block : doc.blocks) {
            if (block.isTable()) {
                // Copying the document copied only the pointer to the table, so renumbering in
                // place would also alter the caller's document.
                auto copy = std::make_shared<RVTable>(*block.table);
                for (RVCell& cell : copy->cells)
                    remap(cell.content);
                block.table = copy;
                continue;
            }
            RVParagraph& p = block.para;
            p.paraStyle = map(paras_, p.paraStyle,
                              [&](int no) { return target_.findOrAddParaStyle(source_.para(no)); });
            if (p.listStyle >= 0) {
                // A list number the source sheet cannot resolve becomes -1, no list.
                const TRVListStyle* list = source_.list(p.listStyle);
                p.listStyle =
                    list ? map(lists_, p.listStyle, [&](int) { return target_.findOrAddListStyle(*list); })
                         : -1;
            }
            for (RVItem& item : p.items) {
                if (item.kind == RVItem::Kind::Text)
                    item.text.style = map(texts_, item.text.style, [&](int no) {
                        return target_.findOrAddTextStyle(source_.text(no));
                    });
            }
        }
    }

  private:
    template <typename F>
    static int map(std::map<int, int>& cache, int no, F add) {
        auto it = cache.find(no);
        if (it != cache.end())
            return it->second;
        int mapped = add(no);
        cache[no] = mapped;
        return mapped;
    }

    TRVStyle& target_;
    const TRVStyle& source_;
    std::map<int, int> texts_, paras_, lists_;
};

}  // namespace

RVDocModel mergeInto(TRVStyle& target, const TRVStyle& source, const RVDocModel& doc) {
    RVDocModel out = doc;
    // Within one sheet the numbers already fit.
    if (&target == &source)
        return out;
    Merger merger(target, source);
    merger.remap(out);
    return out;
}

}  // namespace RVStyleMerge
