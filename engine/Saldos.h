#pragma once

#include "core/DateValue.h"
#include "core/Money.h"

class TMovimientos;

// Balance of the movements of one input dated from `inicio` to `fin` (both included, whole
// days): debit minus credit in ascending key order, the count of ten-thousandths rounded to
// the nearest integer after every movement. The report shows the ledger balance as it is and
// the statement balance with its sign reversed.
Money computeSaldoPeriodo(const TMovimientos& movimientos, TDate inicio, TDate fin);
