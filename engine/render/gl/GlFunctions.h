/*
 * Declares one function pointer per listed OpenGL call, all generated from a single macro list.
 * The list is expanded three times: here into extern declarations, in GlFunctions.cpp into
 * null-initialised definitions, and inside load() into one lookup per entry. load() therefore has
 * to run, with a context current, before anything calls through these names; until then a call
 * such as CreateShader would go through a null pointer. The pointers are shared by the whole
 * process, and code in engine::gl calls them like plain functions without the gl prefix.
 */
#pragma once

// OpenGL entry points, loaded through SDL once a context exists, so the same code runs on GLX,
// EGL (SDL's offscreen driver) and WebGL2 in the browser. Only functions that OpenGL ES 3.0 also
// has are listed, which keeps the renderer portable to phones.
#if __has_include(<GL/glcorearb.h>)
#include <GL/glcorearb.h>
#else
// The browser's toolchain has the ES 3.0 header only, whose names are the same.
#include <GLES3/gl3.h>
#ifndef GL_DEPTH_COMPONENT32
// Core ES 3.0 has sized depth formats of 16 and 24 bits and a 32-bit float one, but no 32-bit
// integer one, so code naming GL_DEPTH_COMPONENT32 would not compile against its header alone. The
// value is the one the desktop header uses, and the #ifndef yields to a header that brings its
// own. This helps compilation only: core ES 3.0 does not accept the format, so requesting it there
// raises a GL error instead of giving depth storage.
#define GL_DEPTH_COMPONENT32 0x81A7
#endif
#endif

namespace engine::gl {

// Each row pairs a pointer type with a name that lacks the gl prefix, because load() adds it:
// X(PFNGLCLEARPROC, Clear) looks up "glClear". The type must belong to that very function, since
// load() uses reinterpret_cast and a mismatched pair would compile and then call with the wrong
// signature. Rows are mandatory at run time too: a lookup that returns null makes load() throw,
// even if nothing calls the function. Rows take no separators, as the macro passed for X brings
// its own semicolons, and every row but the last needs its trailing backslash.
#define ENGINE_GL_FUNCTIONS(X)                                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLFINISHPROC, Finish)                                                                               \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv)                     \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                 \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                       \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                 \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                       \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLVIEWPORTPROC, Viewport)

// Without extern, each source file including this header would define its own copy of the pointers
// and the link would fail on duplicate symbols. The names are variables of function pointer type,
// not functions, which other code relies on: the Program destructor tests DeleteProgram against
// null, and infoLog() takes GetShaderiv or GetProgramiv as an argument. Calling one needs no
// dereference, so the syntax is that of a normal GL call.
#define ENGINE_GL_DECLARE(type, name) extern type name;
// The first row becomes "extern PFNGLACTIVETEXTUREPROC ActiveTexture;". The expansion sits inside
// engine::gl so that short names such as Clear, Enable or Finish stay out of the global namespace.
// Only the helper macro is undefined afterwards; ENGINE_GL_FUNCTIONS has to stay defined because
// GlFunctions.cpp expands it again. A row added to the list needs no further edit, since its
// declaration, definition and lookup all follow from it.
ENGINE_GL_FUNCTIONS(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

// Loads every entry point from the current context. Throws std::runtime_error naming the first
// one that is missing.
void load();

} // namespace engine::gl
