// The removal of exact duplicates: learning items, or queued items, whose
// question and answer (and category, unless any category will do) are the
// same bytes. Of a group of learning items the first, in list order, of
// those with the most reviews (rp) stays; of queued items the first. Done a
// step at a time, so that a window can answer between the steps of a
// million records, or in one go.
#pragma once
#include <cstddef>
#include <memory>

class duplicate_removal {
public:
    // Over the queued items when `queue`, else the learning items;
    // `any_category`: records of different categories are duplicates too.
    duplicate_removal(bool queue, bool any_category);
    ~duplicate_removal();
    duplicate_removal(const duplicate_removal&) = delete;
    duplicate_removal& operator=(const duplicate_removal&) = delete;

    // Does up to `records` records' worth of the work: looks at the next
    // records, or, once every record was looked at, deletes the next
    // duplicates found (as delete_elem and delete_elq do). True while work
    // is left. When the database changed since the last step (its change
    // count), the looking begins again over the lists as they now stand: a
    // record found may be gone; what was deleted stays deleted.
    bool step(size_t records);
    // Records deleted so far.
    int removed() const;

private:
    struct work;  // the looking and deleting over one kind of record
    // The step over learning items (T elem) or queued items (elem_queue),
    // and its looking at records.
    template <class T>
    static bool step_over(work& w, size_t records);
    template <class T>
    static void look(work& w, size_t records);

    std::unique_ptr<work> work_;  // that of the list chosen
};

// The removal of the learning items' duplicates, or of the queued items', in
// one go; the number of records deleted.
int remove_elem_duplicates(int any_category);
int remove_elq_duplicates(int any_category);
