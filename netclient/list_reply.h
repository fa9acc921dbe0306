// Reading the chunked, compressed list replies of the online database
// (categories, questions, answers, one answer text).
#pragma once

enum net_list_kind { NET_LIST_CATEGORIES, NET_LIST_QUESTIONS, NET_LIST_ANSWERS };

// Reads one list reply from the socket into a new null-terminated array of
// entries. A category reply for a parent other than 0 sends the questions
// request for that parent once its first data chunk is announced. Returns the
// number of entries, or -1 when the reply broke off (nothing is kept then).
int read_list_reply(int socket, net_list_kind kind, void*** list, int questions_parent);

// Reads the reply to a single answer; *answer is set to a new text when the
// reply carried one. 0 when the reply ended properly, -1 when it broke off.
int read_answer_reply(int socket, char** answer);
