// Test helpers for the solver parts: answers the boxes that the engine's worker posts.
#pragma once

#include <atomic>
#include <thread>

#include "engine/Window.h"

// While alive, a thread takes the engine's events and answers every box with OK/No.
class BoxAnswerer {
 public:
  BoxAnswerer() : thread_([this] {
      while (!stop_) {
        EngineEvent e;
        if (TakeEngineEvent(e, 10) && e.Kind == EventBox) ReplyToBox(e.BoxKind == BoxInformation ? AnswerOk : AnswerNo);
      }
    }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
