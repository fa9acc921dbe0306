// Names the windows show for engine records: a category by its path from the
// topmost ancestor, an item or queued item by its question, looked up by id.
#pragma once

// Names from the topmost ancestor down joined by '/'; "" for an index at or
// above the category count. One static buffer, overwritten by the next call.
const char* categoryPath(int categoryIndex);
// The question of the learning item, else of the queued item, with that id;
// null for id 0 or no such item.
const char* questionOfId(unsigned long id);
// shortenText of that question, or "" when there is no such item.
const char* shortQuestionOfId(unsigned long id);
