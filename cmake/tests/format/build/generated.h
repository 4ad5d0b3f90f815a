int  built (  ) ;
