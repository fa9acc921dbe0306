// Addresses that other programs hand over by drag and drop or the clipboard:
// the first address of a "text/uri-list", and the local path of a file address.
#pragma once
#include <fx.h>

// The first address of a uri-list. Senders end its lines with CR LF or with a
// bare LF, so the list is cut at the first of either; empty lines and comment
// lines ('#') before the first address are passed over.
FXString firstUriOf(const FXString& list);

// text with every '%' and two hexadecimal digits replaced by the byte they
// stand for; a '%' without two digits behind it stays as it is.
FXString percentDecoded(const FXString& text);

// True for a file address of this computer ("file:///path" or
// "file://localhost/path", the scheme and host in any case), with path set to
// its percent-decoded path. False for any other address, for a file address
// naming another host, and for one whose decoding would hold a zero byte.
bool fileUriToPath(const FXString& uri, FXString& path);
