#pragma once
namespace md {
// The keyword dialog's record, reached from anywhere: the window's to hand down.
WriterKeywords& writerKeywords();
}
