#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class FlowSession;

/// One step of a scripted session of play.
struct ScriptStep {
  enum class Kind { Wait, Tap, Press, WaitForState, WaitForEvent, AssertState, Screenshot };
  Kind kind = Kind::Wait;
  double seconds = 0;    // Wait: how long; WaitFor*: how long at most
  std::string name;      // the button, state or event; Screenshot: the PNG file
  std::string Describe() const;
};

/// Reads a script: a JSON list of steps, each an object with one of
///   {"wait": SECONDS}  {"tap": true}  {"press": "Button"}
///   {"waitFor": "State"} or {"waitFor": {"state"|"event": NAME, "timeout": SECONDS}}
///   {"assert": "State"}  {"screenshot": "file.png"}
/// Throws std::invalid_argument naming `file`, the step's number and the field at fault.
std::vector<ScriptStep> ParseScript(std::string_view text, const std::string& file);

/// Carries out a script on a session, a little each frame, printing every state the game
/// enters with its time as it goes.
class ScriptRunner {
 public:
  /// Draws the game's current frame into a PNG file.
  using Shooter = std::function<void(const std::string& file)>;

  ScriptRunner(FlowSession& session, std::vector<ScriptStep> steps, std::ostream& out, Shooter shoot);

  /// For a host whose pictures are taken after the frame is drawn (a page): a screenshot step
  /// then ends the frame, so that nothing after it happens before the picture.
  void SetPicturesAfterTheFrame(bool after) { m_PicturesAfterTheFrame = after; }

  /// Does what falls to this frame; false once the script has ended, or failed (Failure).
  bool Advance();
  /// Prints the states entered since the last frame (the game may end before the next).
  void PrintEntries();
  /// Why the script stopped short: the step and what went wrong.
  const std::optional<std::string>& Failure() const { return m_Failure; }

 private:
  bool Run(const ScriptStep& step);
  void Fail(const std::string& why);

  FlowSession& m_Session;
  std::vector<ScriptStep> m_Steps;
  std::ostream& m_Out;
  Shooter m_Shoot;
  bool m_PicturesAfterTheFrame = false;
  size_t m_Next = 0;
  size_t m_Printed = 0;
  double m_StepStarted = -1;
  size_t m_EnteredBefore = 0;  // states entered before the current step began
  std::vector<std::string> m_Events;  // raised since the current step began
  std::optional<std::string> m_Failure;
};

}  // namespace app
