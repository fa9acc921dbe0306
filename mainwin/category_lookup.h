// Finding a category from the text a user typed: its exact name anywhere in
// the tree, else a "/"-separated path from a root category.
#pragma once

#define CATEGORY_NOT_FOUND (-1)
#define CATEGORY_AMBIGUOUS (-2)

// The index of the category that name denotes. A name that exactly one
// category bears wins; a name without "/" borne by several categories is
// ambiguous; otherwise the name is read as a path, where among equal names
// under one parent the highest index wins.
int find_category_by_name_or_path(const char* name);
