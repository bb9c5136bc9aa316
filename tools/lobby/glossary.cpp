/*
 * Adds an English gloss to a known Chinese text by searching a fixed table for an exact match;
 * other text passes through unchanged.
 */
#include "glossary.h"

#include <string_view>

namespace lobby {
namespace {

struct Gloss {
  std::string_view text;
  std::string_view english;
};

// Texts are compared whole, byte for byte, so the comma-joined choices need an entry of their own
// beside the single ones, and a full-width mark does not match its ASCII form.
constexpr Gloss kGlosses[] = {
    {"游戏主页", "the game's home page"},
    {"继续下载", "continue downloading"},
    {"重新下载", "download again"},
    {"取消", "cancel"},
    {"继续下载,重新下载,取消", "continue downloading, download again, cancel"},
    {"确定", "OK"},
    {"下载地址列表为空，无法下载", "the download address list is empty; cannot download"},
    {"该游戏已经在下载安装中！", "this game is already being downloaded and installed!"},
    {"保存文件", "Save file"},
    {"下载文件保存到：", "Save the downloaded file to:"},
    {"开始下载", "Start download"},
    {"浏览", "Browse"},
    {"浏览文件夹", "Browse for folder"},
    {"提示信息", "Notice"},
    {"下载路径选择", "Choose the download path"},
    {"请选择路径!", "Please choose a path!"},
    {"路径名过长或带有特殊符号，请选择有效的保存路径",
     "the path name is too long or contains special symbols; please choose a valid save path"},
};

}  // namespace

std::string Glossed(const std::string& text) {
  for (const Gloss& gloss : kGlosses) {
    if (gloss.text == text) return text + " (" + std::string(gloss.english) + ")";
  }
  return text;
}

}  // namespace lobby
