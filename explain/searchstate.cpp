/*
 * Applies each window event to the search state by setting lamps, the caption and the restart
 * flag. The stop point that stopped records feeds startRow and missed until selected moves to
 * another row.
 */
#include "explain/searchstate.h"

#include <algorithm>

void SearchState::opened() { lit.fill(false); }

void SearchState::fromTopPressed() {
  light(SearchLamp::FromTop, true);
  light(SearchLamp::Search, false);
  light(SearchLamp::NewText, false);
}

void SearchState::fromTopReleased() {
  light(SearchLamp::Search, true);
  light(SearchLamp::FromTop, false);
  light(SearchLamp::NewText, false);
}

void SearchState::searchingOn() {
  light(SearchLamp::Show, false);
  fromTopReleased();
  caption = SearchCaption::Continue;
  restartFromTop = false;
}

void SearchState::searchingFromTop() {
  light(SearchLamp::Show, false);
  caption = SearchCaption::Continue;
  restartFromTop = false;
}

void SearchState::newText() {
  for (SearchLamp l : {SearchLamp::End, SearchLamp::Show, SearchLamp::Hit, SearchLamp::None}) light(l, false);
  light(SearchLamp::NewText, true);
  light(SearchLamp::FromTop, false);
  light(SearchLamp::Search, false);
  caption = SearchCaption::Start;
  restartFromTop = true;
}

void SearchState::shown() { light(SearchLamp::Show, true); }

void SearchState::examined(int item, int count, bool hit, bool searchingOn) {
  // Only the walk's last item ends it: item 4 of count 5 lights End, and lights None as well when
  // there is no hit.
  const bool last = item >= count - 1;
  light(SearchLamp::End, last);
  light(SearchLamp::None, last && !hit);
  light(SearchLamp::Hit, hit);
  if (last) {
    if (searchingOn) light(SearchLamp::Search, false);
    caption = SearchCaption::Finished;
  }
}

void SearchState::nothingLeft() { examined(0, 1, false, true); }

void SearchState::stopped(int row, bool hit) {
  stoppedAt = row;
  stoppedOnHit = hit;
}

void SearchState::selected(int row) {
  if (row != stoppedAt) stoppedAt = -1;
}

int SearchState::startRow(int selected) const {
  // After a stop at row 4 with row 4 still selected, the next search on starts at 5; a selected
  // row 2 starts at 2, and no selection starts at 0.
  return selected >= 0 && selected == stoppedAt ? selected + 1 : std::max(selected, 0);
}

bool SearchState::missed(int row) const { return stoppedAt >= 0 && row == stoppedAt && !stoppedOnHit; }
