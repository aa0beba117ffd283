/*
 * Turns the lifecycle calls a component receives into text entries in one process-wide list, so
 * that a test can compare their order across several objects. The list outlives the recorders and
 * nothing here empties it, so entries from an earlier test stay until a caller clears Steps().
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace testing_support {

/// A component that writes each lifecycle step it receives as "name:Step" into a shared list.
class Recorder : public platform::Component {
 public:
  static std::vector<std::string>& Steps();

  explicit Recorder(std::string label_ = "r", bool frames = false) : label(std::move(label_)), recordFrames(frames) {}

  std::string label;
  bool recordFrames;  // FixedUpdate/Update/LateUpdate too

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFrames) Note("FixedUpdate");
  }
  void Update() override {
    if (recordFrames) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  // A recorder labelled "a" that is woken appends "a:Awake".
  void Note(const char* step) { Steps().push_back(label + ":" + step); }
};

}  // namespace testing_support
