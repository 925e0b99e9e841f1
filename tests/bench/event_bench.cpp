// The dialogue's costs, headless on the GL back end with the real text renderer. Besides Google
// Benchmark's table it prints, at exit, one "name value unit" line per figure:
//   event_layout <us> us   laying out a 511-byte GBK/ASCII text with four colour tags and three "\n"
//   event_frame <ms> ms    one frame (Work and Render) of a dialogue showing a two-line text box, both
//                          portraits and both text name plates, with the text renderer warm
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "stg/event/event_script_vosk.h"
#include "stg/event/event_text_layout.h"
#include "stg/stage/system_services.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/recording_services.h"

namespace {

testsupport::BenchFigures& Figures() {
  static testsupport::BenchFigures figures;
  return figures;
}

// 511 bytes: GBK characters and ASCII words, four colour tags and three "\n".
std::string LayoutFixture() {
  const std::string han = "\xB0\xA1\xB0\xA2\xB0\xA3";
  std::string text = "\\c[RED]";
  const char* tags[] = {"\\c[GREEN]", "\\c[AQUA]", "\\c[WHITE]"};
  for (int i = 0; text.size() < 480; ++i) {
    text += han + " words " + std::to_string(i) + " ";
    if (i % 6 == 5 && i / 6 < 3) text += "\\n" + std::string(tags[i / 6]);
  }
  text.resize(511, 'x');
  return text;
}

void BM_EventLayout(benchmark::State& state) {
  const std::string text = LayoutFixture();
  size_t lines = 0;
  const auto start = std::chrono::steady_clock::now();
  int64_t texts = 0;
  for (auto _ : state) {
    std::vector<stg::event::TextLine> laid = stg::event::LayoutEventText(text, stg::event::kSecondGenerationCodeBase);
    lines += laid.size();
    benchmark::DoNotOptimize(laid.data());
    ++texts;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  if (texts > 0) Figures().Add("event_layout", us / double(texts), "us");
  state.counters["lines"] = double(lines) / double(texts > 0 ? texts : 1);
}
BENCHMARK(BM_EventLayout);

void AddWhite(CTextureManager& manager, CDirectGraphics* graphics, const std::string& name, int w, int h) {
  auto entry = std::make_unique<CTexture>(graphics);
  const std::vector<uint32_t> texels(size_t(w) * h, 0xFFFFFFFF);
  entry->CreateFromPixels(w, h, texels.data(), w, h);
  manager.AddTexture(name, entry);
}

void BM_EventFrame(benchmark::State& state) {
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  if (!graphics) {
    state.SkipWithError("no headless device");
    return;
  }
  CTextureManager textures(graphics.get(), 0);
  CTextRenderer text(graphics.get());
  text.SetColor(1, 64, 64, 255, 255, 255, 255);
  CDirectInput input(nullptr, nullptr);
  AddWhite(textures, graphics.get(), "img\\System.png", 256, 256);
  AddWhite(textures, graphics.get(), "img\\left.png", 256, 256);
  AddWhite(textures, graphics.get(), "img\\right.png", 256, 256);
  testsupport::RecordingServices services;
  stg::InstallSystemServices(&services);
  const std::string block =
      "@Initialize {\n"
      "  SetChar(LEFT, \"img\\left.png\"); SetGraphicRect(LEFT, 0, 0, 200, 256); MoveChar(LEFT, FRONT);\n"
      "  SetChar(RIGHT, \"img\\right.png\"); SetGraphicRect(RIGHT, 0, 0, 200, 256); MoveChar(RIGHT, BACK);\n"
      "  SetNameFromText(LEFT, TEXT_RED, \"Upper left\", \"Lower left name\");\n"
      "  SetNameFromText(RIGHT, TEXT_AQUA, \"Upper right\", \"Lower right name\");\n"
      "}\n"
      "@MainLoop { TextOutB(100000000, \"" + std::string(39, 'a') + "\\n" + std::string(39, 'b') + "\"); }\n";
  CSTGEventScriptVosk::Start("script\\bench.txt", std::make_shared<const std::string>(block),
                             std::make_shared<const std::string>(block), 0, "script\\bench.txt");
  auto* event = dynamic_cast<CSTGEventScriptVosk*>(services.tasks.GetTask(CSTGEventScriptVosk::kTaskId));
  if (event == nullptr || event->HasError()) {
    state.SkipWithError("the dialogue did not start");
    services.tasks.DeleteAllTasks();
    stg::InstallSystemServices(nullptr);
    return;
  }
  auto frame = [&] {
    event->Work();
    event->Render();
  };
  for (int i = 0; i < 120; ++i) frame();  // open, start the box, warm the renderer
  if (!event->textBox || !event->leftName || !event->rightName || !event->left || !event->right) {
    state.SkipWithError("the dialogue shows less than it should");
  }
  for (auto _ : state) {
    const double before = testsupport::ThreadCpuMs();
    frame();
    Figures().Add("event_frame", testsupport::ThreadCpuMs() - before, "ms");
  }
  services.tasks.DeleteAllTasks();
  stg::InstallSystemServices(nullptr);
}
BENCHMARK(BM_EventFrame)->Iterations(2000);

}  // namespace
