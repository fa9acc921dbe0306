// Files found damaged while a folder was read: readers report the records
// they had to skip, and the first save over such a file keeps the damaged
// one beside it, so that nothing is lost unseen.
#pragma once

// A reader skipped `skipped` damaged records of the file at path (nothing
// happens for 0): logged with the count and the path, and the file is
// remembered as damaged.
void note_skipped_records(const char* path, int skipped);
// The file at path is damaged as a whole (it was passed over, or read only
// up to where it was cut off).
void note_damaged_file(const char* path);
// A reader cut a text longer than the item limit to that limit; counted for
// the file being read.
void count_cut_text();
// How many texts readers have cut since the process started.
long cut_texts_so_far();
// A reader cut `cut` texts of the file at path (nothing happens for 0): logged
// with the count and the path, and the file is remembered as damaged, so that
// the first save over it keeps the whole texts.
void note_cut_texts(const char* path, long cut);
// Called before a save replaces the file at path. When that file was noted
// as damaged, it is kept as "<path>.damaged" ("<path>.damaged-2" and so on
// when that name is taken) and forgotten. 0 when nothing had to be kept or
// it was kept; 1, logged, when it could not be kept.
int keep_damaged_file(const char* path);
// Whether the file at path is noted as damaged and not yet kept.
int damaged_file_noted(const char* path);
// Forgets the file at path: a save in another process has kept it.
void forget_damaged_file(const char* path);
// Forgets every damaged file (a folder is opened or closed).
void damaged_files_reset();
