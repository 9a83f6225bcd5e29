#ifndef VORWflCMMNesting_H
#define VORWflCMMNesting_H

// The one count of model levels in progress on a thread. Every reader,
// writer and recursive search of the model (flow item containers,
// configurations, parameters, properties, aggregates, configuration values,
// content containers) opens a level for the object it works on:
//
//   VORWflCMMNestingLevel level;
//   if (!level.Entered()) return E_FAIL;   // 0x80004005, without descending
//
// Beyond kMaxLevels nested levels a level is not entered. A level always
// closes when it goes out of scope, entered or not.

class VORWflCMMNestingLevel
{
public:
  static constexpr int kMaxLevels = 256;

  VORWflCMMNestingLevel() noexcept;
  ~VORWflCMMNestingLevel();
  VORWflCMMNestingLevel(const VORWflCMMNestingLevel&) = delete;
  VORWflCMMNestingLevel& operator=(const VORWflCMMNestingLevel&) = delete;

  bool Entered() const { return _entered; }
  // The levels open on this thread now, this one included.
  static int Current() noexcept;

private:
  bool _entered;
};

#endif
