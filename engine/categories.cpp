// The category array: look-ups by index, id, name and typed path, set
// membership through ancestors, and the tree operations (sort, delete a
// subtree, re-parent, merge).
#include "engine/categories.h"
#include "engine/log.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

category** categories = nullptr;
u16 categories_count = 0;
int cat_capacity = 0;
u16 cat_id_counter = 0;
int cats_sorted = 0;
unsigned char* cat_written = nullptr;
unsigned long cat_lookup_steps = 0;

#define MAX_CATS 65535

u16 get_cat_count() { return categories_count; }
int is_valid_cat_index(int index) { return index >= 0 && index < categories_count; }
int is_root_cat(int index) { return is_valid_cat_index(index) && categories[index]->parent == index; }
category* get_cat(int index) { return is_valid_cat_index(index) ? categories[index] : nullptr; }

int cat_index_by_id(u16 id) {
    for (int i = categories_count - 1; i >= 0; i--)
        if (categories[i]->id == id) return i;
    return -1;
}

u16 cat_id_by_index(int index) { return is_valid_cat_index(index) ? categories[index]->id : 0; }

// What a look-up by name under a parent compares: -1 for a root, else the
// parent's index. A root is thus never found as a child of itself.
static int parent_key(int index) {
    int p = categories[index]->parent;
    return p == index ? -1 : p;
}

// The one look-up of a name under a parent (-1: among the roots): the highest
// index whose name is the len bytes at name; -1 when none.
static int find_named_cat(const char* name, size_t len, int parent) {
    for (int i = categories_count - 1; i >= 0; i--) {
        cat_lookup_steps++;
        const char* own = categories[i]->name;
        if (strncmp(own, name, len) == 0 && own[len] == '\0' && parent_key(i) == parent) return i;
    }
    return -1;
}

int cat_name_exists(const char* name, int parent) { return find_named_cat(name, strlen(name), parent) >= 0; }

int cat_in_set(const int* set, int index) {
    if (!set) return 1;
    if (!is_valid_cat_index(index)) return 0;
    // The walk is bounded so that a damaged parent chain cannot hold it forever.
    for (int steps = 0, cur = index; steps <= categories_count; steps++) {
        for (const int* s = set; *s != -1; s++)
            if (*s == cur) return 1;
        int parent = categories[cur]->parent;
        if (parent == cur || !is_valid_cat_index(parent)) break;
        cur = parent;
    }
    return 0;
}

static void grow_if_full() {
    if (categories_count < cat_capacity) return;
    int capacity = cat_capacity + 64;
    category** grown = (category**)realloc(categories, capacity * sizeof(category*));
    if (!grown) {
        log_error("FATAL ERROR: out of memory\n");
        end_process(1);
    }
    categories = grown;
    cat_capacity = capacity;
}

static int append_cat(const char* name, int parent) {
    grow_if_full();
    category* c = (category*)xcalloc(1, sizeof(category));
    c->name = xstrdup(name);
    c->id = ++cat_id_counter;
    int index = categories_count;
    c->parent = (u16)(parent == -1 ? index : parent);
    categories[index] = c;
    categories_count++;
    return index;
}

bool clean_cat_name(const char* name, char* clean) {
    if (!name || name[0] == '\0' || name[0] == '\n') return false;
    int n = 0;
    for (; n < MAX_CAT_NAME && name[n] && name[n] != '\n'; n++) clean[n] = name[n] == '"' ? '\'' : name[n];
    clean[n] = '\0';
    return true;
}

static int add_named_cat(const char* clean, int parent) {
    if (categories_count >= MAX_CATS) {
        log_error("Too many categories, cannot add \"%s\".\n", clean);
        return 0;
    }
    return append_cat(clean, parent);
}

int find_or_add_cat(const char* name, int parent) {
    char clean[MAX_CAT_NAME + 1];
    if (!clean_cat_name(name, clean)) return 0;
    int found = find_named_cat(clean, strlen(clean), parent);
    return found >= 0 ? found : add_named_cat(clean, parent);
}

int rename_cat(int index, const char* name) {
    char clean[MAX_CAT_NAME + 1];
    if (!is_valid_cat_index(index) || !clean_cat_name(name, clean)) return -1;
    int found = find_named_cat(clean, strlen(clean), parent_key(index));
    if (found == index) return 0;  // the name it has: nothing changes
    if (found >= 0) return 1;
    mark_db_modified();
    free(categories[index]->name);
    categories[index]->name = xstrdup(clean);
    return 0;
}

// The key of find_named_cat's test: parent_key, then the name.
static std::string index_key(int parent, const char* clean) {
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    return key.append(clean);
}

void cat_name_index::catch_up() {
    for (; indexed < categories_count; indexed++) by_name[index_key(parent_key(indexed), categories[indexed]->name)] = indexed;
}

int cat_name_index::find_or_add(const char* name, int parent) {
    char clean[MAX_CAT_NAME + 1];
    if (!clean_cat_name(name, clean)) return 0;
    catch_up();
    cat_lookup_steps++;
    auto found = by_name.find(index_key(parent, clean));
    if (found != by_name.end()) return found->second;
    int index = add_named_cat(clean, parent);
    catch_up();
    return index;
}

void set_cats_sorted(int sorted) { cats_sorted = sorted; }

void create_root_cat() {
    if (categories_count != 0) return;
    grow_if_full();
    category* c = (category*)xcalloc(1, sizeof(category));
    c->name = xstrdup("root");
    categories[0] = c;
    categories_count = 1;
}

// Exchanges two slots and the parent links that name them; records keep
// their old numbers until the caller renumbers them.
static void swap_slots(int i, int j) {
    std::swap(categories[i], categories[j]);
    for (int k = 0; k < categories_count; k++) {
        u16& p = categories[k]->parent;
        if (p == i)
            p = (u16)j;
        else if (p == j)
            p = (u16)i;
    }
}

void swap_cats(int i, int j) {
    if (!is_valid_cat_index(i) || !is_valid_cat_index(j) || i == j) return;
    swap_slots(i, j);
    std::vector<int> new_index(categories_count);
    for (int k = 0; k < categories_count; k++) new_index[k] = k;
    new_index[i] = j;
    new_index[j] = i;
    renumber_record_categories(new_index);
    cats_sorted = 0;
    mark_db_modified();
}

void sort_cats() {
    if (cats_sorted) return;
    // Swapping slots alone and renumbering the records once at the end keeps
    // the cost apart from the number of items.
    std::vector<int> old_at(categories_count);
    for (int k = 0; k < categories_count; k++) old_at[k] = k;
    bool swapped = false;
    for (;;) {
        int found = -1;
        for (int k = categories_count - 1; k >= 0; k--)
            if (categories[k]->parent > k && categories[k]->parent < categories_count) {
                found = k;
                break;
            }
        if (found < 0) break;
        int parent = categories[found]->parent;
        swap_slots(found, parent);
        std::swap(old_at[found], old_at[parent]);
        swapped = true;
    }
    if (swapped) {
        std::vector<int> new_index(categories_count);
        for (int k = 0; k < categories_count; k++) new_index[old_at[k]] = k;
        renumber_record_categories(new_index);
        mark_db_modified();
    }
    cats_sorted = 1;
}

static void free_cat(category* c) {
    free(c->name);
    free(c->qimg);
    free(c->aimg);
    free(c->qfont);
    free(c->afont);
    free(c);
}

// Marks in `going` (one byte per index) the categories at or below those
// already marked; each chain of parents is walked once.
void mark_subtrees(std::vector<char>& going) {
    const int count = categories_count;
    // 0 unknown, 1 inside a marked subtree, 2 outside.
    std::vector<char> state(count, 0);
    for (int k = 0; k < count; k++)
        if (going[k]) state[k] = 1;
    std::vector<int> chain;
    for (int k = 0; k < count; k++) {
        int cur = k;
        chain.clear();
        while (state[cur] == 0 && (int)chain.size() <= count) {
            chain.push_back(cur);
            int parent = categories[cur]->parent;
            if (parent == cur || parent >= count) {
                state[cur] = 2;
                break;
            }
            cur = parent;
        }
        char verdict = state[cur] ? state[cur] : 2;
        for (int c : chain) state[c] = verdict;
    }
    for (int k = 0; k < count; k++) going[k] = state[k] == 1;
}

namespace {

// The categories whose records a deletion takes, and the records it took of
// one of them.
struct goingRecords {
    const std::vector<char>& going;  // per index: its records go
    int counted;                     // the index whose own records are counted, -1 for none
    int own = 0;                     // those of them deleted
    bool goes(u16 ctgr) {
        if (ctgr >= going.size() || !going[ctgr]) return false;
        own += ctgr == counted;
        return true;
    }
};
bool elem_in_going(const elem* e, void* records) { return static_cast<goingRecords*>(records)->goes(e->ctgr); }
bool elq_in_going(const elem_queue* q, void* records) { return static_cast<goingRecords*>(records)->goes(q->ctgr); }

// Takes out of the table the categories marked in `going`, deleting their
// items and queued items, and those given a category to join in `into`
// (into[k] >= 0: its children went there already, its records go there
// now), the others closing up; the records follow their categories' new
// numbers. One pass over each list deletes, one renumbers, whatever the
// number of categories that go. The records deleted of the category of
// index `counted` itself (-1: none).
int take_out_cats(const std::vector<char>& going, const std::vector<int>& into, int counted = -1) {
    const int count = categories_count;
    goingRecords records{going, counted};
    delete_elems_if(elem_in_going, &records);
    delete_elqs_if(elq_in_going, &records);
    std::vector<category*> gone;
    std::vector<int> new_index(count, -1);
    int kept = 0;
    for (int k = 0; k < count; k++) {
        if (going[k] || into[k] >= 0) {
            gone.push_back(categories[k]);
            continue;
        }
        new_index[k] = kept;
        categories[kept++] = categories[k];
    }
    for (category* c : gone) free_cat(c);
    for (int k = 0; k < count; k++)
        if (into[k] >= 0) new_index[k] = new_index[into[k]];
    categories_count = (u16)kept;
    for (int k = 0; k < kept; k++) {
        u16& p = categories[k]->parent;
        if (p < count) p = (u16)new_index[p];
    }
    renumber_record_categories(new_index);
    if (categories_count == 0) create_root_cat();
    cats_sorted = 0;
    mark_db_modified();
    return records.own;
}

}  // namespace

int delete_cat(int index) {
    if (!is_valid_cat_index(index)) return 0;
    std::vector<char> going(categories_count, 0);
    going[index] = 1;
    mark_subtrees(going);
    return take_out_cats(going, std::vector<int>(categories_count, -1), index);
}

void delete_cats_by_ids(const std::vector<u16>& ids) {
    std::vector<char> going(categories_count, 0);
    bool any = false;
    for (u16 id : ids) {
        const int index = cat_index_by_id(id);
        if (index < 0) continue;
        going[index] = 1;
        any = true;
    }
    if (!any) return;
    mark_subtrees(going);
    take_out_cats(going, std::vector<int>(categories_count, -1));
}

void drop_cats_from(int first) {
    if (first < 1 || first >= categories_count) return;
    for (int k = first; k < categories_count; k++) free_cat(categories[k]);
    categories_count = (u16)first;
    forget_due_per_category();
}

int delete_cat_by_id(u16 id) {
    int index = cat_index_by_id(id);
    return index < 0 ? 0 : delete_cat(index);
}

int merge_same_named_cat(int index) {
    if (!is_valid_cat_index(index)) return -1;
    int parent = categories[index]->parent;
    bool root = parent == index;
    for (int j = categories_count - 1; j >= 0; j--) {
        if (j == index || strcmp(categories[j]->name, categories[index]->name) != 0) continue;
        if (!((root && categories[j]->parent == j) || categories[j]->parent == parent)) continue;
        for (int k = 0; k < categories_count; k++)
            if (k != index && categories[k]->parent == index) categories[k]->parent = (u16)j;
        // The records join j as the table closes up over the category.
        std::vector<int> into(categories_count, -1);
        into[index] = j;
        take_out_cats(std::vector<char>(categories_count, 0), into);
        return j;
    }
    return -1;
}

int make_cat_root(int index) {
    if (!is_valid_cat_index(index)) return -1;
    categories[index]->parent = (u16)index;
    cats_sorted = 0;
    mark_db_modified();
    return merge_same_named_cat(index);
}

int make_cat_root_by_id(u16 id) {
    int index = cat_index_by_id(id);
    return index < 0 ? -1 : make_cat_root(index);
}

static int refuse_move(int parent, int child) {
    const char* c = categories[child]->name;
    const char* p = categories[parent]->name;
    log_error("Illegal operation. trying to make %s child of %s, but %s is already a parent for %s\n", c, p, c, p);
    return -1;
}

int make_cat_child(int parent, int child) {
    if (!is_valid_cat_index(parent) || !is_valid_cat_index(child)) return -1;
    // A category dropped onto itself would otherwise silently become a root.
    if (parent == child) return refuse_move(parent, child);
    int b = parent;
    for (int steps = 0; steps <= categories_count; steps++) {
        int a = categories[b]->parent;
        if (a == child) return refuse_move(parent, child);
        if (a == b || !is_valid_cat_index(a)) break;
        b = a;
    }
    categories[child]->parent = (u16)parent;
    cats_sorted = 0;
    mark_db_modified();
    return merge_same_named_cat(child);
}

int make_cat_child_by_id(u16 parent_id, u16 child_id) {
    int parent = cat_index_by_id(parent_id);
    if (parent < 0) {
        log_error("make_cat_child_by_id(), cannot find parentCat\n");
        return -1;
    }
    int child = cat_index_by_id(child_id);
    if (child < 0) {
        log_error("make_cat_child_by_id(), cannot find cat\n");
        return -1;
    }
    return make_cat_child(parent, child);
}

void free_categories() {
    for (int k = 0; k < categories_count; k++) free_cat(categories[k]);
    free(categories);
    categories = nullptr;
    categories_count = 0;
    cat_capacity = 0;
    drop_cat_written_flags();
}

void drop_cat_written_flags() {
    free(cat_written);
    cat_written = nullptr;
}

void adopt_categories(category** table, int count) {
    free_categories();
    categories = table;
    categories_count = (u16)count;
    cat_capacity = count;
    cats_sorted = 0;
    if (cat_id_counter < count) cat_id_counter = (u16)count;
}

void categories_reset() {
    free_categories();
    cat_id_counter = 0;
    cats_sorted = 0;
    create_root_cat();
}

static int find_by_path(const char* name) {
    const char* p = name[0] == '/' ? name + 1 : name;
    int found = -1;
    while (true) {
        size_t len = strcspn(p, "/");
        if (len == 0) break;
        found = find_named_cat(p, len, found);
        if (found < 0) return CATEGORY_NOT_FOUND;
        p += len;
        if (*p == '\0') break;
        p++;
    }
    return found < 0 ? CATEGORY_NOT_FOUND : found;
}

int find_category_by_name_or_path(const char* name) {
    int matches = 0, lowest = -1;
    for (int i = categories_count - 1; i >= 0; i--)
        if (strcmp(categories[i]->name, name) == 0) {
            matches++;
            lowest = i;
        }
    if (matches == 1) return lowest;
    if (!strchr(name, '/')) return matches > 1 ? CATEGORY_AMBIGUOUS : CATEGORY_NOT_FOUND;
    return find_by_path(name);
}
