/*
 * Adds no contestant, so the timer's list holds just the kernels.
 */
#include "Contestants.h"

std::vector<TContestant> OpenSslContestants() { return {}; }
