// Point and size texts through a small template language: %x %y %w %h (and %x1 %y1 for the
// point, %x2 %y2 for the far corner given by the size), e.g. "(%x,%y)" and "(%w,%h)".
#pragma once

#include "foundation/formatter.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"

// The format is read when the formatter runs, so it must outlive the formatter.
void MakePointFormatter(const ZStr* format, ZFormatter* out, const ZPoint& point);
void MakeSizeFormatter(const ZStr* format, ZFormatter* out, const ZSize& size);
void MakeRealPointFormatter(const ZStr* format, ZFormatter* out, const ZRealPoint& point);
void MakeRealSizeFormatter(const ZStr* format, ZFormatter* out, const ZRealSize& size);

int FormatPointSize(ZStr& target, const ZFormatter& f, int append);
int FormatRealPointSize(ZStr& target, const ZFormatter& f, int append);
