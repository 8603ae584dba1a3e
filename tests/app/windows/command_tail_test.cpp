// The tail of a Windows command line, as the program reads its file name.
#include "app/windows/command_tail.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(CommandTail, IsTheLineAfterTheProgramsName) {
  const struct {
    const wchar_t* line;
    const wchar_t* tail;
  } rows[] = {
      {L"pairplot.exe data.dat", L"data.dat"},
      {L"pairplot", L""},
      {L"pairplot ", L""},
      // A quoted name may hold blanks; the tail starts after its quote.
      {L"\"C:\\Program Files\\pairplot.exe\" data.dat", L"data.dat"},
      // Only the one blank after the name goes; the rest is the tail's own,
      // and a tab after the name is part of it, as DOS kept it.
      {L"pairplot   data.dat", L"  data.dat"},
      {L"pairplot\tdata.dat", L"\tdata.dat"},
      {L"pairplot my data.dat", L"my data.dat"},
      // One quoted name is that name; quotes among other words stay.
      {L"pairplot \"my data.dat\"", L"my data.dat"},
      {L"pairplot  \"my data.dat\"  ", L"my data.dat"},
      {L"pairplot \"a\" \"b\"", L"\"a\" \"b\""},
      {L"pairplot \"", L"\""},
      {L"pairplot \"\"", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(commandTailOf(row.line), row.tail) << row.line;
}

}  // namespace
}  // namespace pairplot
