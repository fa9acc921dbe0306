// The pictures of the difficult-item panel's buttons and of the duplicate
// prompt's question, as XPM data for FXXPMIcon.
#pragma once

extern const char* deleteXpm[];    // a cross: delete the item
extern const char* editXpm[];      // a pencil: edit the item
extern const char* resetXpm[];     // a circular arrow: back to the queue
extern const char* helpXpm[];      // a question mark: help
extern const char* questionXpm[];  // a question mark in a circle: the duplicate prompt's question
