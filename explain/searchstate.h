#pragma once
#include <array>
#include <cstddef>

// The lamps of the item search window, each a button that lights while it
// tells something: the button last pressed, the end of a walk, a hit.
enum class SearchLamp { FromTop, Search, NewText, End, Show, Hit, None };
constexpr std::size_t kSearchLamps = 7;

// What the search button says: a search not yet begun, one to go on with,
// one that ran to the last item.
enum class SearchCaption { Start, Continue, Finished };

// What the item search window shows and remembers between searches: which
// lamps are lit, the search button's caption, whether Enter searches from
// the top, and where the last walk stopped.  Each member function is one
// thing that happens in the window; the window shows the state after it.
struct SearchState {
  std::array<bool, kSearchLamps> lit{};
  SearchCaption caption = SearchCaption::Start;
  bool restartFromTop = false;  // after "再文字入力", Enter searches from the top
  int stoppedAt = -1;           // the row the last walk stopped at, while it stays selected
  bool stoppedOnHit = false;    // and whether that row matched

  bool isLit(SearchLamp l) const { return lit[static_cast<std::size_t>(l)]; }
  void light(SearchLamp l, bool on) { lit[static_cast<std::size_t>(l)] = on; }

  // The window opens from the list: every lamp out.
  void opened();
  // "最初から検索" held down, and let go; Enter in the text box lights
  // the search button as letting go does.
  void fromTopPressed();
  void fromTopReleased();
  void enterPressed() { fromTopReleased(); }
  // A search on from the selection ("検索（続行）") begins.
  void searchingOn();
  // A search from the first item ("最初から検索") begins.
  void searchingFromTop();
  // "再文字入力": the lamps of the last search go out, the next Enter
  // searches from the top.
  void newText();
  // The selected item's explanation opened.
  void shown();
  // A walk over `count` items examined `item`: the last item lights "なし"
  // and "検索終了" (and puts out the search button on a search on), a hit
  // lights "ヒット".
  void examined(int item, int count, bool hit, bool searchingOn);
  // A search on with no item left after the selection: as a walk that
  // examined the last item in vain.
  void nothingLeft();
  // The walk stopped at `row`, on a match or not.
  void stopped(int row, bool hit);
  // A row selected by the student or the window: one other than where the
  // walk stopped makes that stop forgotten.
  void selected(int row);

  // The first row a search on examines when `selected` is selected: past
  // the row the last walk stopped at, else the selected row itself (no
  // walk has examined it yet; the first row when none is selected).
  int startRow(int selected) const;
  // Is `row` where the last walk ran out without a match?  It is selected
  // only to show where the walk stopped: no answer to the search.
  bool missed(int row) const;

  bool operator==(const SearchState&) const = default;
};
