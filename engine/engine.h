// Returns every piece of process-wide engine state to its start, for tests.
#pragma once

void engine_reset();
