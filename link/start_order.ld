/* The code and read-only data a run touches from exec to exit, each put
   together at one end of its segment. The kernel maps a file page fault by
   the 64 KB window around it, so a run that reaches into every corner of a
   1.2 MB text takes a fault per window; gathered here it takes a handful.
   Only the order of the sections changes, nothing in them; a name that no
   longer matches leaves its section where the default script puts it. The
   list follows the road of a one-line run: C library start-up, the IFUNC
   resolvers it runs for every string and math routine the program uses
   (with the variants this machine family picks), the run itself and the
   way out. It is added to the default linker script of the static build;
   start_order.py lists what a run touches, to refresh the lists when the
   road changes. */
SECTIONS
{
  .text.start :
  {
    /* C library and runtime start-up */
    *crt1.o(.text)
    *libc.a:libc-start.o(.text)
    *libc.a:dl-support.o(.text)
    *libc.a:dl-tunables.o(.text)
    *libc.a:libc-tls.o(.text)
    *libc.a:dl-tls_init_tp.o(.text)
    *libc.a:dl-tls.o(.text)
    *libc.a:dl-early_allocate.o(.text)
    *libc.a:libc_early_init.o(.text)
    *libc.a:ctype-info.o(.text)
    *libc.a:getrlimit64.o(.text)
    *libc.a:pthread_mutex_conf.o(.text)
    *libc.a:elision-conf.o(.text)
    *libc.a:init-first.o(.text)
    *libc.a:dl-origin.o(.text)
    *libc.a:malloc.o(.text)
    *libc.a:getrandom.o(.text)
    *libc.a:sbrk.o(.text)
    *libc.a:brk.o(.text)
    *libc.a:getenv.o(.text)
    *libc.a:dl-load.o(.text)
    *libc.a:dl-object.o(.text)
    *libc.a:dl-setup_hash.o(.text)
    *libc.a:dl-lookup.o(.text)
    *libc.a:dl-misc.o(.text)
    *libc.a:strsep.o(.text)
    *libc.a:strdup.o(.text)
    *libc.a:dl-find_object.o(.text)
    *libc.a:dl-reloc.o(.text)
    *libc.a:mprotect.o(.text)
    *libc.a:init-misc.o(.text)
    *libc.a:cxa_atexit.o(.text)
    *crtbeginT.o(.text)
    *libgcc_eh.a:unwind-dw2-fde-dip.o(.text)
    *libc.a:pthread_mutex_lock.o(.text)
    *libc.a:pthread_mutex_unlock.o(.text)
    *(.text.startup .text.startup.*)
    *libc.a:dl-debug.o(.text)
    *libc.a:bsd-_setjmp.o(.text)
    *libc.a:setjmp.o(.text)
    *libc.a:sigjmp.o(.text)
    *libc.a:fcntl64.o(.text)
    *libc.a:fcntl_nocancel.o(.text)
    *libc.a:sigaction.o(.text)
    *libc.a:libc_sigaction.o(.text)
    *libc.a:sigempty.o(.text)
    *libc.a:sigaddset.o(.text)
    *libc.a:isatty.o(.text)
    *libc.a:tcgetattr.o(.text)
    *libstdc++.a:new_op.o(.text._Znwm)
    *libc.a:mmap64.o(.text)

    /* IFUNC resolvers run at start-up */
    *libm*.a:s_expm1.o(.text)
    *libc.a:mempcpy.o(.text)
    *libc.a:strlen.o(.text)
    *libc.a:memcpy.o(.text)
    *libc.a:strcasecmp_l.o(.text)
    *libm*.a:e_asin.o(.text)
    *libc.a:stpcpy.o(.text)
    *libc.a:strnlen.o(.text)
    *libc.a:memchr.o(.text)
    *libm*.a:e_exp.o(.text)
    *libm*.a:s_sin.o(.text)
    *libm*.a:s_atan.o(.text)
    *libc.a:wcsnlen.o(.text)
    *libc.a:strspn.o(.text)
    *libc.a:strchr.o(.text)
    *libc.a:strstr.o(.text)
    *libm*.a:e_log.o(.text)
    *libc.a:strrchr.o(.text)
    *libc.a:wcslen.o(.text)
    *libc.a:strcpy.o(.text)
    *libm*.a:s_fma.o(.text)
    *libc.a:strncmp.o(.text)
    *libc.a:memmove.o(.text)
    *libm*.a:e_pow.o(.text)
    *libc.a:memset.o(.text)
    *libc.a:wmemchr.o(.text)
    *libc.a:strcmp.o(.text)
    *libm*.a:s_nearbyint.o(.text)
    *libc.a:strchrnul.o(.text)
    *libc.a:strcspn.o(.text)
    *libm*.a:s_tan.o(.text)
    *libc.a:wmemset.o(.text)
    *libc.a:memcmp.o(.text)
    *libc.a:rawmemchr.o(.text)

    /* string routine variants picked on x86-64 with AVX2 */
    *libc.a:memmove-avx-unaligned-erms.o(.text.avx)
    *libc.a:strlen-avx2.o(.text.avx)
    *libc.a:strncmp-avx2.o(.text.avx)
    *libc.a:strcspn-sse4.o(.text.sse4.2)
    *libc.a:strchr-avx2.o(.text.avx)
    *libc.a:strrchr-avx2.o(.text.avx)
    *libc.a:strcmp-avx2.o(.text.avx)
    *libc.a:memchr-avx2.o(.text.avx)
    *libc.a:memset-avx2-unaligned-erms.o(.text.avx)

    /* the same routines on x86-64 with AVX-512 (EVEX); valgrind runs the
       AVX2 ones, so its trace does not show these */
    *libc.a:memmove-avx512-unaligned-erms.o(.text.evex512)
    *libc.a:strlen-evex.o(.text.evex)
    *libc.a:strncmp-evex.o(.text.evex)
    *libc.a:strchr-evex.o(.text.evex)
    *libc.a:strrchr-evex.o(.text.evex)
    *libc.a:strcmp-evex.o(.text.evex)
    *libc.a:memchr-evex.o(.text.evex)
    *libc.a:memset-avx512-unaligned-erms.o(.text.evex512)

    /* the run of one line */
    *(.text._ZN4vorn8run_mainEiPPcRNS_18CommandInterpreterEb .text._ZN4vorn8run_mainEiPPcRNS_18CommandInterpreterEb.*)
    *(.text._ZN4vorn14ending_signals7installEv .text._ZN4vorn14ending_signals7installEv.*)
    *(.text._ZN4vorn12_GLOBAL__N_114escapes_wantedEv .text._ZN4vorn12_GLOBAL__N_114escapes_wantedEv.*)
    *(.text._ZN4vorn9Workspace9take_sonsEii .text._ZN4vorn9Workspace9take_sonsEii.*)
    *(.text._ZN4vorn9Variables6renameEiSt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn9Variables6renameEiSt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn9TypedLine3setESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn9TypedLine3setESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn17trim_right_blanksESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn17trim_right_blanksESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn18normalise_equationILm650EEEvRNS_9FixedTextIXT_EEENS_7SqueezeE .text._ZN4vorn18normalise_equationILm650EEEvRNS_9FixedTextIXT_EEENS_7SqueezeE.*)
    *(.text._ZN4vorn18normalise_equationEPciNS_7SqueezeEi .text._ZN4vorn18normalise_equationEPciNS_7SqueezeEi.*)
    *(.text._ZN4vorn5bytes3vec13find_in_fieldEPKcmmc .text._ZN4vorn5bytes3vec13find_in_fieldEPKcmmc.*)
    *(.text._ZN4vorn7Console17erase_to_line_endEv .text._ZN4vorn7Console17erase_to_line_endEv.*)
    *(.text._ZN4vorn7Console3putESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn7Console3putESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn7Console9pipe_byteEc .text._ZN4vorn7Console9pipe_byteEc.*)
    *(.text._ZN4vorn10trim_rightESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn10trim_rightESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn4Vorn4loopEb .text._ZN4vorn4Vorn4loopEb.*)
    *(.text._ZN4vorn4Vorn8equationEv .text._ZN4vorn4Vorn8equationEv.*)
    *(.text._ZN4vorn10Statements4loadESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn10Statements4loadESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn5Lexer12lex_equationESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn5Lexer12lex_equationESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn11TreeBuilder10build_treeERi .text._ZN4vorn11TreeBuilder10build_treeERi.*)
    *(.text._ZN4vorn9Evaluator13evaluate_treeEii .text._ZN4vorn9Evaluator13evaluate_treeEii.*)
    *(.text._ZN4vorn12_GLOBAL__N_18field_ofEdPciib .text._ZN4vorn12_GLOBAL__N_18field_ofEdPciib.*)
    *(.text._ZSt12__to_chars_iIiENSt9enable_ifIXsrSt5__or_IJS1_IJSt7is_sameINSt9remove_cvIT_E4typeEaES2_IS6_sES2_IS6_iES2_IS6_lES2_IS6_xEEES1_IJS2_IS6_hES2_IS6_tES2_IS6_jES2_IS6_mES2_IS6_yEEES2_IcS6_EEE5valueESt15to_chars_resultE4typeEPcSO_S4_i .text._ZSt12__to_chars_iIiENSt9enable_ifIXsrSt5__or_IJS1_IJSt7is_sameINSt9remove_cvIT_E4typeEaES2_IS6_sES2_IS6_iES2_IS6_lES2_IS6_xEEES1_IJS2_IS6_hES2_IS6_tES2_IS6_jES2_IS6_mES2_IS6_yEEES2_IcS6_EEE5valueESt15to_chars_resultE4typeEPcSO_S4_i.*)
    *(.text._ZN4vorn7Console21carriage_return_linesEi .text._ZN4vorn7Console21carriage_return_linesEi.*)
    *(.text._ZN4vorn7Console4lineESt17basic_string_viewIcSt11char_traitsIcEEb .text._ZN4vorn7Console4lineESt17basic_string_viewIcSt11char_traitsIcEEb.*)
    *(.text._ZN4vorn7Console9put_shownESt17basic_string_viewIcSt11char_traitsIcEE .text._ZN4vorn7Console9put_shownESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.text._ZN4vorn4Vorn7end_runEv .text._ZN4vorn4Vorn7end_runEv.*)
    *(.text._ZN4vorn4Vorn6finishEi .text._ZN4vorn4Vorn6finishEi.*)
    *(.text._ZN4vorn13OutputChannel5closeEv .text._ZN4vorn13OutputChannel5closeEv.*)
    *(.text._ZN4vorn7Console6finishEv .text._ZN4vorn7Console6finishEv.*)
    *(.text._ZN4vorn7Console5flushEv .text._ZN4vorn7Console5flushEv.*)
    *(.text._ZN4vorn9write_allEiPKcm .text._ZN4vorn9write_allEiPKcm.*)
    *(.text._ZN4vorn4Vorn16on_console_flushEPv .text._ZN4vorn4Vorn16on_console_flushEPv.*)
    *(.text._ZNK4vorn4Vorn9exit_codeEi .text._ZNK4vorn4Vorn9exit_codeEi.*)
    *(.text._ZN4vorn12_GLOBAL__N_111exit_statusERKNS_7ConsoleEi .text._ZN4vorn12_GLOBAL__N_111exit_statusERKNS_7ConsoleEi.*)

    /* the way out */
    *libc.a:write.o(.text)
    *(.text._ZNSt10unique_ptrIN4vorn4VornESt14default_deleteIS1_EED2Ev .text._ZNSt10unique_ptrIN4vorn4VornESt14default_deleteIS1_EED2Ev.*)
    *(.text._ZN4vorn10RuleSystemD2Ev .text._ZN4vorn10RuleSystemD2Ev.*)
    *(.text._ZN4vorn14KeyboardSystemD2Ev .text._ZN4vorn14KeyboardSystemD2Ev.*)
    *(.text._ZN4vorn12InputChannel5closeEv .text._ZN4vorn12InputChannel5closeEv.*)
    *(.text._ZN4vorn8KeyboardD2Ev .text._ZN4vorn8KeyboardD2Ev.*)
    *libstdc++.a:del_ops.o(.text._ZdlPvm)
    *libstdc++.a:del_op.o(.text._ZdlPv)
    *libc.a:munmap.o(.text)
    *(.text._ZN4vorn7ConsoleD2Ev .text._ZN4vorn7ConsoleD2Ev.*)
    *libc.a:exit.o(.text)
    *libstdc++.a:system_error.o(.text._ZN12_GLOBAL__N_113constant_initINS_21system_error_categoryEED2Ev)
    *libstdc++.a:system_error.o(.text._ZN12_GLOBAL__N_113constant_initINS_22generic_error_categoryEED2Ev)
    *libstdc++.a:memory_resource.o(.text._ZNSt3pmr12_GLOBAL__N_113constant_initISt6atomicIPNS_15memory_resourceEEED2Ev)
    *libstdc++.a:memory_resource.o(.text._ZNSt3pmr12_GLOBAL__N_113constant_initINS0_10null_res_tEED2Ev)
    *libstdc++.a:memory_resource.o(.text._ZNSt3pmr12_GLOBAL__N_113constant_initINS0_12newdel_res_tEED2Ev)
    *libc.a:genops.o(.text)
    *libc.a:libc-cleanup.o(.text)
    *libc.a:_exit.o(.text)
    /* _fini, run on the way out: crti.o's prologue and crtn.o's epilogue,
       in link order as in the default .fini, which is left empty; at the
       end of the text it would take a window of its own. */
    KEEP (*(SORT_NONE(.fini)))
  }
}
INSERT BEFORE .text;

/* At the end of the read-only data, next to the start of .eh_frame, which
   the start-up reads too. */
SECTIONS
{
  .rodata.start :
  {
    *.ltrans.o(.rodata.cst* .rodata.*.cst* .rodata.str* .rodata.*.str*)
    *libc.a:dl-tunables.o(.rodata.str1.1)
    *libc.a:libc-start.o(.rodata)
    *libc.a:dl-support.o(.rodata.str1.1)
    /* the kernel reads it (readlink of /proc/self/exe), so a trace under
       valgrind does not show it */
    *libc.a:dl-origin.o(.rodata.str1.1)
    *libc.a:dl-load.o(.rodata)
    *libc.a:dl-load.o(.rodata.str1.1)
    *libc.a:varshift.o(.rodata)
    *libc.a:libc-start.o(.rodata.str1.1)
    *libgcc_eh.a:unwind-dw2-fde-dip.o(.rodata.cst16)
    *(.rodata._ZN4vorn14ending_signals12_GLOBAL__N_1L8kSignalsE .rodata._ZN4vorn14ending_signals12_GLOBAL__N_1L8kSignalsE.*)
    *(.rodata._ZN4vorn8run_mainEiPPcRNS_18CommandInterpreterEb .rodata._ZN4vorn8run_mainEiPPcRNS_18CommandInterpreterEb.*)
    *libc.a:strcasecmp_l-sse2.o(.rodata.cst16)
    *libm*.a:s_atan.o(.rodata.cst8)
    *libm*.a:s_tan.o(.rodata.cst8)
    *libm*.a:s_tan.o(.rodata.cst16)
    *libc.a:dl-sysdep.o(.rodata.str1.1)
    *libc.a:tsearch.o(.rodata.cst16)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L4kMapE .rodata._ZN4vorn12_GLOBAL__N_1L4kMapE.*)
    *(.rodata._ZN4vorn7Console3putESt17basic_string_viewIcSt11char_traitsIcEE .rodata._ZN4vorn7Console3putESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L5kCharE .rodata._ZN4vorn12_GLOBAL__N_1L5kCharE.*)
    *(.rodata._ZZN4vorn14scaled_decimalEmiE6kPow10 .rodata._ZZN4vorn14scaled_decimalEmiE6kPow10.*)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L12kOperandNextE .rodata._ZN4vorn12_GLOBAL__N_1L12kOperandNextE.*)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L13kAfterOperandE .rodata._ZN4vorn12_GLOBAL__N_1L13kAfterOperandE.*)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L10kOperCodesE .rodata._ZN4vorn12_GLOBAL__N_1L10kOperCodesE.*)
    *(.rodata._ZN4vorn7Console9pipe_byteEc .rodata._ZN4vorn7Console9pipe_byteEc.*)
    *(.rodata._ZN4vorn14kCommandStartsE .rodata._ZN4vorn14kCommandStartsE.*)
    *(.rodata._ZN4vorn12_GLOBAL__N_1L6kLevelE .rodata._ZN4vorn12_GLOBAL__N_1L6kLevelE.*)
    *libstdc++.a:floating_to_chars.o(.rodata.cst16)
    *libstdc++.a:floating_to_chars.o(.rodata.cst8)
    *(.rodata._ZN4vorn4Vorn8equationEv .rodata._ZN4vorn4Vorn8equationEv.*)
    *(.rodata._ZN4vorn5Lexer12lex_equationESt17basic_string_viewIcSt11char_traitsIcEE .rodata._ZN4vorn5Lexer12lex_equationESt17basic_string_viewIcSt11char_traitsIcEE.*)
    *(.rodata._ZN4vorn9Evaluator13evaluate_treeEii .rodata._ZN4vorn9Evaluator13evaluate_treeEii.*)
    *libc.a:dcigettext.o(.rodata.str1.1)
  }
}
INSERT AFTER .rodata;

/* The zero-filled data start-up writes, at the start of .bss: each page of
   it is a fault of its own, and a big table nothing uses (the thread keys)
   would otherwise lie between the C library's small variables. */
SECTIONS
{
  .bss.start (NOLOAD) :
  {
    *libc.a:environ.o(.bss)
    *libc.a:dl-support.o(.bss)
    *libc.a:libc-start.o(.bss)
    *libc.a:libc-tls.o(.bss)
    *libc.a:brk.o(.bss)
    *libc.a:dl-tls_init_tp.o(.bss)
    *libc.a:vars.o(.bss)
    *libc.a:lowlevellock.o(.bss)
    *libc.a:init-first.o(.bss)
    *libc.a:malloc.o(.bss)
    *libc.a:dl-load.o(.bss)
    *libc.a:cxa_atexit.o(.bss)
    *libc.a:exit.o(.bss)
    *crtbeginT.o(.bss)
    *libgcc_eh.a:unwind-dw2-fde-dip.o(.bss)
    *libstdc++.a:eh_alloc.o(.bss._ZN12_GLOBAL__N_114emergency_poolE)
    *libc.a:dl-debug-symbols.o(.bss)
    *.ltrans.o(.bss .bss.*)
    *libc.a:genops.o(.bss)
  }
}
INSERT BEFORE .bss;

/* The read-only-after-start-up data the C library writes while it starts,
   at the end of .data.rel.ro, beside .got: the linker ends the read-only-
   after-relocation part on a page boundary (the first 24 bytes of .got.plt),
   so these lie on its last page, whatever the size of the data before them,
   and their first touch, a write early in the start-up, makes that page
   writable at one fault. The tunables table comes before them: the start-up
   reads all of it first and then writes the entries of the CPU set-up (the
   first at 0x1f8 of its 0x1030 bytes), and with the written pieces and .got
   after it (0x100 and 0x98 bytes) those entries lie on the written page too.
   A page whose first touch is a read and whose next is a write costs two
   faults, one first written costs one. */
SECTIONS
{
  .data.rel.ro.start :
  {
    *libc.a:dl-tunables.o(.data.rel.ro .data.rel.ro.*)
    *libc.a:dl-support.o(.data.rel.ro .data.rel.ro.*)
    *libc.a:dl-find_object.o(.data.rel.ro .data.rel.ro.*)
    *libc.a:dl-tls.o(.data.rel.ro .data.rel.ro.*)
    *libc.a:dl-rseq-symbols.o(.data.rel.ro .data.rel.ro.*)
    *libc.a:dl-load.o(.data.rel.ro .data.rel.ro.*)
  }
}
INSERT AFTER .data.rel.ro;
