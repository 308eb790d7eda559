/*
 * Walks an index B-tree depth first from its root page: a node's entries in order, then its tail,
 * passing each leaf page to a callback. A Walker keeps a set of the pages it has visited for the
 * whole walk, so a page reached twice, a tree too deep, a missing page or a page of another table
 * throws kCorrupt. walkIndex also checks that entries keep increasing from one leaf to the next,
 * and stops as soon as its callback returns false.
 */
#include "jet/index/index_reader.h"

#include <unordered_set>

#include "jet/util/error.h"

namespace jet {
namespace {

// A B-tree over 16 million pages is at most a handful of levels deep; anything deeper loops.
constexpr int kMaxDepth = 32;

class Walker {
 public:
  Walker(PageSource& pages, const TableDef& table) : pages_(pages), table_(table) {}

  // Visits the subtree of `number`; returns false once the caller asked to stop.
  bool visit(uint32_t number, int depth, const std::function<bool(const IndexPage&)>& onLeaf) {
    if (depth > kMaxDepth) damaged(number, "est trop profonde (boucle ?)");
    if (number == 0 || number >= pages_.pageCount()) damaged(number, "n'existe pas");
    // seen_ lasts as long as the Walker, so each walk needs its own Walker.
    if (!seen_.insert(number).second) damaged(number, "est atteinte deux fois (boucle)");
    IndexPage page = parseIndexPage(pages_.page(number), number, pages_.format(), pages_.baseName());
    if (page.tdefPage != table_.tdefPage) damaged(number, "appartient à une autre table");
    // The callback's result is returned up the tree, so returning false ends the whole walk, not
    // just this leaf.
    if (page.leaf) return onLeaf(page);
    for (const IndexPageEntry& e : page.entries) {
      if (!visit(e.child, depth + 1, onLeaf)) return false;
    }
    // The tail is visited last because it holds the node's highest keys.
    if (page.tail != 0) return visit(page.tail, depth + 1, onLeaf);
    return true;
  }

  [[noreturn]] void damaged(uint32_t number, const std::string& what) const {
    throw Error(kCorrupt, "La base « " + pages_.baseName() + " » est endommagée : un index de la table « " +
                              table_.name + " », page " + std::to_string(number) + ", " + what + ".");
  }

 private:
  PageSource& pages_;
  const TableDef& table_;
  std::unordered_set<uint32_t> seen_;
};

}  // namespace

void walkIndex(PageSource& pages, const TableDef& table, const RealIndex& index,
               const std::function<bool(const IndexRowRef&)>& fn) {
  Walker walker(pages, table);
  bool first = true;
  IndexPageEntry last;
  walker.visit(index.rootPage, 0, [&](const IndexPage& leaf) {
    for (const IndexPageEntry& e : leaf.entries) {
      // parseIndexPage checks order only within one page; comparing with the last entry of the
      // previous leaf catches disorder across pages.
      if (!first && !(last < e)) walker.damaged(leaf.number, "a des entrées dans le désordre");
      first = false;
      last = e;
      if (!fn(IndexRowRef{e.key, e.page, e.row})) return false;
    }
    return true;
  });
}

std::vector<IndexRowRef> readIndex(PageSource& pages, const TableDef& table, const RealIndex& index) {
  std::vector<IndexRowRef> out;
  walkIndex(pages, table, index, [&](const IndexRowRef& r) {
    out.push_back(r);
    return true;
  });
  return out;
}

// Copies whole leaf pages without the order check across leaves that walkIndex makes.
std::vector<IndexPage> indexLeaves(PageSource& pages, const TableDef& table, const RealIndex& index) {
  std::vector<IndexPage> leaves;
  Walker walker(pages, table);
  walker.visit(index.rootPage, 0, [&](const IndexPage& leaf) {
    leaves.push_back(leaf);
    return true;
  });
  return leaves;
}

}  // namespace jet
