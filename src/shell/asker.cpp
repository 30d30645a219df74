/*
 * Keeps one asker for each thread, which an AskingFor replaces while it lives and then restores,
 * so nested ones unwind.
 */
#include "shell/asker.h"

namespace veldmark {

namespace {

thread_local Asker asker_of_thread;

}  // namespace

const Asker& current_asker() { return asker_of_thread; }

AskingFor::AskingFor(const Asker& asker) : before_(asker_of_thread) { asker_of_thread = asker; }

AskingFor::~AskingFor() { asker_of_thread = before_; }

}  // namespace veldmark
